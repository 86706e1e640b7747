#include "zox_piece_webview/eval/script_text.h"

namespace zox_piece_webview {

namespace {
constexpr std::string_view kCatchTail =
    R"();}catch(e){return "0\u001f"+((e&&e.name)||"Error")+"\u001f"+((e&&e.message)||String(e));})"
    R"(try{var s=JSON.stringify(v);return "1\u001f"+(s===undefined?"null":s);})"
    R"(catch(e){return "0\u001f"+((e&&e.name)||"TypeError")+"\u001f"+((e&&e.message)||String(e));}})())";
}

std::string js_string_literal(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Runs that need no escape go in whole: a channel packet is tens of
        // kilobytes of them.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto b = static_cast<unsigned char>(text[plain]);
            if (b < 0x20 || b == '"' || b == '\\' || b == 0xE2)
                break;
            ++plain;
        }
        if (plain > i) {
            out.append(text, i, plain - i);
            i = plain;
            if (i == text.size())
                break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
            continue;
        }
        // U+2028 and U+2029 end a line inside older script string literals.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '"';
    return out;
}

std::string wrap_expression(std::string_view source) {
    std::string out = "(function(){var v;try{v=(\n";
    out += source;
    out += "\n";
    out += kCatchTail;
    return out;
}

std::string wrap_script(std::string_view source) {
    std::string out =
        R"((function(){var v;try{eval("0");}catch(e){return "0\u001fZoxEvalRefused\u001f"+((e&&e.message)||String(e));}try{v=eval()";
    out += js_string_literal(source);
    out += kCatchTail;
    return out;
}

std::string display(const EvalError &error) {
    struct V {
        std::string operator()(const EvalUnsupported &) const {
            return "javascript evaluation is unsupported here";
        }
        std::string operator()(const EvalScriptError &e) const { return e.name + ": " + e.message; }
        std::string operator()(const EvalGone &) const { return "the web view is gone"; }
        std::string operator()(const EvalUndecodable &e) const { return "undecodable reply: " + e.text; }
    };
    return std::visit(V{}, error);
}

Decoded decode(std::string_view reply) {
    const auto sep = reply.find(kUnitSeparator);
    if (sep != 1)
        return EvalError{EvalUndecodable{std::string(reply)}};
    const std::string_view rest = reply.substr(2);
    if (reply[0] == '1')
        return std::string(rest);
    if (reply[0] == '0') {
        const auto next = rest.find(kUnitSeparator);
        if (next == std::string_view::npos)
            return EvalError{EvalScriptError{"Error", std::string(rest)}};
        return EvalError{
            EvalScriptError{std::string(rest.substr(0, next)), std::string(rest.substr(next + 1))}};
    }
    return EvalError{EvalUndecodable{std::string(reply)}};
}

std::string engine_error(std::string_view name, std::string_view message) {
    std::string out = "0";
    out += kUnitSeparator;
    out += name;
    out += kUnitSeparator;
    out += message;
    return out;
}

} // namespace zox_piece_webview
