/*
 * Turns a JSON document into block-style YAML by appending to one output string. write_yaml and
 * write_flow_item start a recursion in which write_map and write_seq descend into filled
 * containers, with level counting the spaces before a line. Scalars and empty containers end the
 * descent in yaml_scalar, which sends texts through plain_safe to choose between bare and
 * double-quoted form. That choice asks the reader's own type_plain_scalar, so a change to how the
 * reader types scalars also changes what is quoted here.
 */
#include "zox_script_protocol/format/yaml_writer.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "zox_process/text/escape.h"
#include "zox_process/text/utf8.h"
#include "zox_script_protocol/format/yaml_reader.h"
#include "zox_script_protocol/json/json_value.h"

namespace zox_script_protocol::format {

namespace {

// Compared with the written key's size in bytes, quotes and escapes included. Bytes are never
// fewer than characters, so a key within this bound is also within the readers' limit.
constexpr std::size_t kLongestImplicitKey = 1000;

// Texts that older YAML readers (PyYAML among them) take for booleans, the
// value key, numbers or dates, though this format's reader keeps them texts.
bool other_readers_retype(const std::string &s) {
    // A leading digit alone is enough, so "2024-01-01", "12:30" and even "3rd" end up quoted.
    if (s == "=" || std::isdigit(static_cast<unsigned char>(s[0])))
        return true;
    // The longest word compared below is "off", so longer texts skip the lowercase copy.
    if (s.size() > 3)
        return false;
    std::string lower;
    for (unsigned char c : s)
        lower.push_back(static_cast<char>(std::tolower(c)));
    return lower == "yes" || lower == "no" || lower == "on" || lower == "off";
}

bool plain_safe(const std::string &s) {
    if (s.empty())
        return false;
    auto first = static_cast<unsigned char>(s[0]);
    // The first character has a stricter rule than the rest: "-", "=", "@", "~" or a blank may
    // stand inside a plain text but not open it, as "- x" would read as a sequence item.
    if (!(std::isalnum(first) || first == '_' || first == '.' || first == '/'))
        return false;
    if (other_readers_retype(s))
        return false;
    // A trailing blank would be dropped; "..." at a line start ends a document.
    if (s.back() == ' ' || s.rfind("...", 0) == 0)
        return false;
    // An allow list, so whatever it leaves out forces quotes. ':' and '#' are left out because "a:
    // b" would read as a map and "a #b" would lose its end to a comment.
    for (unsigned char c : s) {
        if (std::isalnum(c))
            continue;
        switch (c) {
        case ' ':
        case '_':
        case '.':
        case '-':
        case '/':
        case '+':
        case '=':
        case '(':
        case ')':
        case '@':
        case '$':
        case '^':
        case '~':
            continue;
        default:
            return false;
        }
    }
    // Catches what the character checks let through: "true", "null" and ".5" are made of allowed
    // characters but would not come back as texts.
    return type_plain_scalar(s).is_string();
}

std::string double_quoted(const std::string &s) {
    std::string out = "\"";
    char buf[16];
    for (std::size_t i = 0; i < s.size();) {
        // Decodes one character at a time, since the choice of escape depends on the whole code
        // point and not on single bytes.
        const auto d = zox_process::utf8::decode_at(s, i);
        const char32_t c = d.scalar;
        if (!d.valid) {
            out += "\\uFFFD"; // mended
        } else if (const std::string_view escape = zox_process::text::short_escape(c); !escape.empty()) {
            out += escape;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            out += buf;
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE ||
                   c == 0xFFFF) {
            // Characters YAML forbids or that readers take for line breaks.
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out.append(s, i, d.length);
        }
        i += d.length;
    }
    out.push_back('"');
    return out;
}

std::string text_scalar(const std::string &s) {
    return plain_safe(s) ? s : double_quoted(s);
}

// YAML 1.1 readers (PyYAML among them) take an exponent form for a number only
// with a dot in the mantissa and a signed exponent; "1e-7" would read as a text.
std::string float_scalar(double d) {
    // Worked cases: 1e-7 arrives as "1e-7" and leaves as "1.0e-7"; 1e16 arrives as "1e16" and
    // leaves as "1.0e+16"; 12.5 has no exponent and passes unchanged.
    std::string text = shortest_float(d);
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    if (mantissa.find('.') == std::string::npos)
        mantissa += ".0";
    if (exponent.front() != '-' && exponent.front() != '+')
        exponent.insert(exponent.begin(), '+');
    return mantissa + "e" + exponent;
}

// True for what fits on the line of its key or dash. Empty containers count, because in block
// style they would have no lines of their own and the key would read as null.
bool inline_value(const nlohmann::json &v) {
    return !(v.is_structured() && !v.empty());
}

void indent(std::string &out, int n) {
    out.append(static_cast<std::size_t>(n), ' ');
}

void write_map(const nlohmann::json &map, int level, bool first_inline, bool top, std::string &out);
void write_seq(const nlohmann::json &seq, int level, bool first_inline, std::string &out);

// Finishes a line on which the key and its colon are already written. items_at_level puts a
// sequence's dashes in the key's own column instead of two further in.
void write_after_key(const nlohmann::json &v, int level, bool items_at_level, std::string &out) {
    if (inline_value(v)) {
        out += " " + yaml_scalar(v) + "\n";
    } else if (v.is_object()) {
        out += "\n";
        write_map(v, level + 2, false, false, out);
    } else {
        out += "\n";
        write_seq(v, items_at_level ? level : level + 2, false, out);
    }
}

void write_map(const nlohmann::json &map, int level, bool first_inline, bool top, std::string &out) {
    bool first = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // With first_inline the caller has already written "- ", so the first key continues that
        // line and only later keys are indented.
        if (!(first && first_inline))
            indent(out, level);
        first = false;
        const std::string key = text_scalar(it.key());
        if (key.size() > kLongestImplicitKey) {
            // Readers take a key on the value's line only up to 1024 characters.
            out += "? " + key + "\n";
            // In the "? key" form the colon opens a line of its own and must stand in the same
            // column as the question mark.
            indent(out, level);
        } else {
            out += key;
        }
        out += ":";
        // Both conditions matter: a "flow" key inside a nested map gets the ordinary indented
        // sequence.
        write_after_key(it.value(), level, top && it.key() == "flow", out);
    }
}

void write_seq(const nlohmann::json &seq, int level, bool first_inline, std::string &out) {
    bool first = true;
    for (auto &item : seq) {
        if (!(first && first_inline))
            indent(out, level);
        first = false;
        out += "-";
        if (inline_value(item)) {
            out += " " + yaml_scalar(item) + "\n";
        } else if (item.is_object()) {
            out += " ";
            // Two more columns match the width of "- ", so later keys line up under the first:
            // {"a":1,"b":2} gives "- a: 1", then "  b: 2". Nested sequences work the same way,
            // [[1,2]] giving "- - 1", then "  - 2".
            write_map(item, level + 2, true, false, out);
        } else {
            out += " ";
            write_seq(item, level + 2, true, out);
        }
    }
}

} // namespace

std::string yaml_scalar(const nlohmann::json &v) {
    switch (v.type()) {
    case nlohmann::json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(v.get<std::uint64_t>());
    case nlohmann::json::value_t::number_integer:
        return std::to_string(v.get<std::int64_t>());
    case nlohmann::json::value_t::number_float: {
        double d = v.get<double>();
        // The reader refuses non-finite numbers, so writing one as such would make the whole
        // document unreadable.
        return std::isfinite(d) ? float_scalar(d) : "null";
    }
    case nlohmann::json::value_t::string:
        return text_scalar(v.get<std::string>());
    // Containers are written as empty without looking inside, so the writers above ask
    // inline_value before coming here.
    case nlohmann::json::value_t::array:
        return "[]";
    case nlohmann::json::value_t::object:
        return "{}";
    default:
        return "null";
    }
}

std::string write_yaml(const nlohmann::json &document) {
    std::string out;
    if (!document.is_object() || document.empty())
        return "{}\n";
    write_map(document, 0, false, true, out);
    return out;
}

std::string write_flow_item(const nlohmann::json &item) {
    std::string out;
    // The one-element array makes write_seq supply the dash. Level 0 is the level write_yaml gives
    // the top "flow" items, which keeps the two outputs equal.
    write_seq(nlohmann::json::array({item}), 0, false, out);
    return out;
}

} // namespace zox_script_protocol::format
