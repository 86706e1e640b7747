#include "zox_script_protocol/format/yaml_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include "zox_process/text/utf8.h"

namespace zox_script_protocol::format {

namespace {

constexpr std::size_t kAliasBudget = 100000; // nodes that aliases may add in all
// A script wraps each step in three levels (document, flow, entry), so that
// any step a request line may carry also fits in a script file.
constexpr int kYamlDepthLimit = kJsonDepthLimit + 3;

bool all_of(std::string_view s, std::size_t from, bool (*pred)(char)) {
    if (from >= s.size())
        return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (!pred(s[i]))
            return false;
    return true;
}

bool is_dec(char c) {
    return c >= '0' && c <= '9';
}
bool is_oct(char c) {
    return c >= '0' && c <= '7';
}
bool is_hex(char c) {
    return is_dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool is_core_float(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    std::size_t int_digits = 0;
    while (i < s.size() && is_dec(s[i]))
        ++i, ++int_digits;
    std::size_t frac_digits = 0;
    bool dot = false;
    if (i < s.size() && s[i] == '.') {
        dot = true;
        ++i;
        while (i < s.size() && is_dec(s[i]))
            ++i, ++frac_digits;
    }
    if (int_digits == 0 && (!dot || frac_digits == 0))
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_dec(s[i]))
            ++i, ++exp_digits;
        if (exp_digits == 0)
            return false;
    }
    return i == s.size();
}

double to_double(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinite (and is then refused); underflow as zero.
        auto e = s.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -v : v;
}

JsonValue integer_value(bool negative, std::string_view digits, int base) {
    unsigned __int128 value = 0;
    for (char c : digits) {
        int d = is_dec(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (value > static_cast<unsigned __int128>(UINT64_MAX) + 1)
            break;
    }
    if (!negative && value <= UINT64_MAX)
        return JsonValue::of_unsigned(static_cast<std::uint64_t>(value));
    if (negative && value <= static_cast<unsigned __int128>(INT64_MAX) + 1)
        return JsonValue::of_integer(static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value)));
    // Integers past 64 bits read as fractions, as they do in JSON text.
    double d = 0;
    for (char c : digits) {
        int digit = is_dec(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
        d = d * base + digit;
    }
    return JsonValue::of_fraction(negative ? -d : d);
}

std::optional<JsonValue> typed_as(const std::string &s, std::string_view tag) {
    JsonValue v = type_plain_scalar(s);
    if (tag == "null" && v.is_null())
        return v;
    if (tag == "bool" && v.kind == JsonValue::Kind::Bool)
        return v;
    if (tag == "int" && (v.kind == JsonValue::Kind::Unsigned || v.kind == JsonValue::Kind::Negative))
        return v;
    if (tag == "float") {
        if (v.kind == JsonValue::Kind::Fraction)
            return v;
        if (v.is_number())
            return JsonValue::of_fraction(v.number());
    }
    return std::nullopt;
}

Position position_of(const YAML::Mark &mark) {
    if (mark.is_null())
        return {};
    return {static_cast<std::uint32_t>(mark.line + 1), static_cast<std::uint32_t>(mark.column + 1)};
}

TextFault placed(std::string message, Position at) {
    if (at.line == 0)
        return {std::move(message)};
    return {std::move(message), at};
}

// The parser writes the escapes \N and \_ as the single bytes 0x85 and 0xA0
// rather than as UTF-8; those are mended, and any other stray byte refused.
std::optional<std::string> mend_escapes(const std::string &text) {
    if (zox_process::utf8::is_valid(text))
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (const auto d = zox_process::utf8::decode_at(text, i); d.valid) {
            out.append(text, i, d.length);
            i += d.length;
        } else if (b == 0x85 || b == 0xA0) {
            out.push_back(static_cast<char>(0xC2));
            out.push_back(static_cast<char>(b));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Thrown to stop the parser from inside an event handler.
struct ReaderFault {
    TextFault fault;
};

std::size_t node_count(const JsonValue &v) {
    std::size_t n = 1;
    for (auto &item : v.items)
        n += node_count(item);
    for (auto &m : v.members)
        n += node_count(m.value);
    return n;
}

int depth_of(const JsonValue &v) {
    int d = 0;
    for (auto &item : v.items)
        d = std::max(d, depth_of(item));
    for (auto &m : v.members)
        d = std::max(d, depth_of(m.value));
    return (v.is_array() || v.is_object()) ? d + 1 : d;
}

// Builds the value from the parser's events with an explicit stack, so deep
// documents cost no recursion here; nesting past the limit stops the read.
class Builder : public YAML::EventHandler {
public:
    std::optional<JsonValue> root;
    bool non_finite = false;             // a non-finite number was met
    std::optional<TextFault> conversion; // the first conversion fault, if any
    int documents = 0;

    void OnDocumentStart(const YAML::Mark &) override { ++documents; }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark &mark, YAML::anchor_t anchor) override {
        JsonValue v;
        v.position = position_of(mark);
        complete(std::move(v), anchor, true);
    }

    void OnAlias(const YAML::Mark &mark, YAML::anchor_t anchor) override {
        auto it = anchors_.find(anchor);
        if (it == anchors_.end()) {
            note_conversion(placed("alias to an unfinished anchor", position_of(mark)));
            complete(JsonValue(), 0, false);
            return;
        }
        expanded_ += node_count(it->second);
        if (expanded_ > kAliasBudget)
            throw ReaderFault{placed("aliases expand to more than " + std::to_string(kAliasBudget) + " nodes",
                                     position_of(mark))};
        if (static_cast<int>(stack_.size()) + depth_of(it->second) >= kYamlDepthLimit)
            throw ReaderFault{placed("recursion limit exceeded", position_of(mark))};
        complete(it->second, 0, false);
    }

    void OnScalar(const YAML::Mark &mark, const std::string &tag, YAML::anchor_t anchor,
                  const std::string &raw) override {
        const Position at = position_of(mark);
        auto mended = mend_escapes(raw);
        if (!mended) {
            note_conversion(placed("text is not valid UTF-8", at));
            mended = std::string();
        }
        const std::string &text = *mended;
        JsonValue v;
        bool key_text_ok = true;
        if (tag == "!" || tag == "tag:yaml.org,2002:str") {
            v = JsonValue::of_string(text);
        } else {
            JsonValue plain = type_plain_scalar(text);
            if (plain.kind == JsonValue::Kind::Fraction && !std::isfinite(plain.fraction))
                non_finite = true;
            if (tag == "?") {
                v = std::move(plain);
            } else if (tag.rfind("tag:yaml.org,2002:", 0) == 0) {
                auto typed = typed_as(text, std::string_view(tag).substr(18));
                if (!typed) {
                    note_conversion(placed("invalid value for tag !!" + tag.substr(18), at));
                    key_text_ok = false;
                } else {
                    v = std::move(*typed);
                    if (v.kind == JsonValue::Kind::Fraction && !std::isfinite(v.fraction))
                        non_finite = true;
                }
            } else {
                note_conversion(placed("unsupported YAML tag " + tag, at));
                key_text_ok = false;
            }
        }
        v.position = at;
        if (key_text_ok)
            key_text_ = text;
        complete(std::move(v), anchor, key_text_ok);
    }

    void OnSequenceStart(const YAML::Mark &mark, const std::string &tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(JsonValue::array(), mark, tag, anchor, "seq");
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark &mark, const std::string &tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(JsonValue::object(), mark, tag, anchor, "map");
    }
    void OnMapEnd() override { close(); }

private:
    struct Frame {
        JsonValue value;
        YAML::anchor_t anchor = 0;
        bool expecting_key = true; // maps only
        std::string key;
        Position key_at;
    };

    void note_conversion(TextFault fault) {
        if (!conversion)
            conversion = std::move(fault);
    }

    void open(JsonValue v, const YAML::Mark &mark, const std::string &tag, YAML::anchor_t anchor,
              std::string_view kind) {
        const Position at = position_of(mark);
        if (static_cast<int>(stack_.size()) + 1 >= kYamlDepthLimit)
            throw ReaderFault{placed("recursion limit exceeded", at)};
        if (tag != "?" && tag != "!" && tag != "tag:yaml.org,2002:" + std::string(kind))
            note_conversion(placed("unsupported YAML tag " + tag, at));
        v.position = at;
        stack_.push_back(Frame{std::move(v), anchor, true, {}, {}});
    }

    void close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        complete(std::move(frame.value), frame.anchor, false);
    }

    // key_ok: the value was a scalar whose text can name a member.
    void complete(JsonValue v, YAML::anchor_t anchor, bool key_ok) {
        if (anchor != 0)
            anchors_[anchor] = v;
        if (stack_.empty()) {
            root = std::move(v);
            return;
        }
        Frame &top = stack_.back();
        if (top.value.is_array()) {
            top.value.items.push_back(std::move(v));
            return;
        }
        if (top.expecting_key) {
            top.expecting_key = false;
            top.key_at = v.position;
            if (!key_ok || v.is_null() || v.is_array() || v.is_object()) {
                note_conversion(placed("mapping keys must be scalars", v.position));
                top.key.clear();
            } else {
                top.key = key_text_;
            }
            return;
        }
        top.expecting_key = true;
        if (top.value.find(top.key)) {
            note_conversion(placed("duplicate mapping key " + quote_text(top.key), top.key_at));
            return;
        }
        top.value.members.push_back({std::move(top.key), std::move(v)});
    }

    std::vector<Frame> stack_;
    std::map<YAML::anchor_t, JsonValue> anchors_;
    std::size_t expanded_ = 0;
    std::string key_text_;
};

// The first character outside YAML's printable set (tab, line breaks and
// the printable ranges), named with its place.
std::optional<TextFault> forbidden_character(std::string_view text) {
    std::uint32_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = zox_process::utf8::decode_at(text, i);
        const char32_t cp = d.scalar;
        bool allowed = cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0x7E) || cp == 0x85 ||
                       (cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
        if (!allowed) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            return TextFault{"script contains a character that YAML does not allow (" + std::string(code) +
                                 ")",
                             Position{line, column}};
        }
        if (cp == 0x0A) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += d.length;
    }
    return std::nullopt;
}

} // namespace

JsonValue type_plain_scalar(const std::string &s) {
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL")
        return JsonValue::null();
    if (s == "true" || s == "True" || s == "TRUE")
        return JsonValue::of_bool(true);
    if (s == "false" || s == "False" || s == "FALSE")
        return JsonValue::of_bool(false);
    std::string_view v = s;
    bool negative = false;
    std::string_view unsigned_part = v;
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
        negative = v[0] == '-';
        unsigned_part = v.substr(1);
    }
    if (all_of(unsigned_part, 0, &is_dec))
        return integer_value(negative, unsigned_part, 10);
    if (v.size() > 2 && v[0] == '0' && v[1] == 'o' && all_of(v, 2, &is_oct))
        return integer_value(false, v.substr(2), 8);
    if (v.size() > 2 && v[0] == '0' && v[1] == 'x' && all_of(v, 2, &is_hex))
        return integer_value(false, v.substr(2), 16);
    if (is_core_float(v))
        return JsonValue::of_fraction(to_double(v));
    if (unsigned_part == ".inf" || unsigned_part == ".Inf" || unsigned_part == ".INF")
        return JsonValue::of_fraction(negative ? -HUGE_VAL : HUGE_VAL);
    if (v == ".nan" || v == ".NaN" || v == ".NAN")
        return JsonValue::of_fraction(std::nan(""));
    return JsonValue::of_string(s);
}

std::expected<JsonValue, TextFault> read_yaml(std::string_view text) {
    // The parser passes stray bytes through into texts (and takes a text with
    // NUL bytes for UTF-16), so the characters YAML forbids are refused here.
    if (!zox_process::utf8::is_valid(text))
        return std::unexpected(TextFault{"script is not valid UTF-8"});
    if (auto bad = forbidden_character(text))
        return std::unexpected(*bad);
    std::istringstream in{std::string(text)};
    Builder builder;
    try {
        YAML::Parser parser(in);
        if (parser.HandleNextDocument(builder) && parser.HandleNextDocument(builder))
            return std::unexpected(TextFault{"a script holds one YAML document, not several"});
    } catch (const ReaderFault &stop) {
        return std::unexpected(stop.fault);
    } catch (const YAML::Exception &e) {
        return std::unexpected(placed(e.msg, position_of(e.mark)));
    } catch (const std::exception &e) {
        return std::unexpected(TextFault{e.what()});
    }
    if (builder.non_finite)
        return std::unexpected(TextFault{"script contains a non-finite number"});
    if (builder.conversion)
        return std::unexpected(*builder.conversion);
    return builder.root ? std::move(*builder.root) : JsonValue::null();
}

} // namespace zox_script_protocol::format
