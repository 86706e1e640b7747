/*
 * Turns a step's label into a YAML comment. append_annotated copies the text line by line, asks
 * labelled_key which key the step's label belongs to, and puts the label, flattened by words_of,
 * behind the first line starting with that key.
 */
#include "zox_script/record/annotate.h"

#include "zox_process/text/utf8.h"

namespace zox_script::record {

namespace {

namespace s = zox_script_protocol::steps;
using zox_script_protocol::Step;

template <class Op> bool is(const Step &step) {
    return std::holds_alternative<Op>(step.value);
}

// The key whose line carries the label, for the steps that have one.
const char *labelled_key(const Step &step) {
    if (is<s::Navigate>(step))
        return "route:";
    if (is<s::WaitFor>(step) || is<s::Tap>(step) || is<s::Input>(step) || is<s::Activate>(step) ||
        is<s::Select>(step) || is<s::Toggle>(step))
        return "id:";
    return nullptr;
}

} // namespace

std::string words_of(std::string_view text, bool drop_quotes) {
    std::string out;
    std::string word;
    // An empty word adds nothing, so runs of white space, and a word made up of dropped quotes,
    // leave no double space: `a " b` becomes `a b`.
    auto end_word = [&] {
        if (word.empty())
            return;
        if (!out.empty())
            out += ' ';
        out += word;
        word.clear();
    };
    for (char32_t c : zox_process::utf8::decode(text)) {
        if (zox_process::utf8::is_white_space(c)) {
            end_word();
        } else if (!(drop_quotes && c == U'"')) {
            zox_process::utf8::append(word, c);
        }
    }
    // The last word has no white space after it to end it.
    end_word();
    return out;
}

void append_annotated(std::string &out, std::string_view yaml, const Step *step,
                      const std::optional<std::string> *label) {
    const char *key = step && label && *label ? labelled_key(*step) : nullptr;
    bool commented = false;
    std::size_t at = 0;
    // A last line without a newline gains one here, and empty text adds nothing.
    while (at < yaml.size()) {
        std::size_t end = yaml.find('\n', at);
        std::string_view line = yaml.substr(at, (end == std::string_view::npos ? yaml.size() : end) - at);
        at = end == std::string_view::npos ? yaml.size() : end + 1;
        // CRLF input comes out with plain newlines; a kept CR would also end up in front of the
        // comment.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out += line;
        if (key && !commented) {
            std::string_view rest = line;
            while (!rest.empty()) {
                auto d = zox_process::utf8::decode_at(rest, 0);
                if (!zox_process::utf8::is_white_space(d.scalar))
                    break;
                rest.remove_prefix(d.length);
            }
            if (rest.starts_with(key)) {
                // Inner quotes are dropped because the label is wrapped in quotes, and line breaks
                // become spaces, so the label cannot run out of its comment. With the label `Save
                // "now"`, the line `id: save` becomes `id: save # "Save now"`.
                out += " # \"" + words_of(**label, true) + "\"";
                commented = true;
            }
        }
        out += '\n';
    }
}

} // namespace zox_script::record
