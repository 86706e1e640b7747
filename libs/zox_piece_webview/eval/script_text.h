#pragma once
// The texts of script evaluation: the page turns its own outcome into a one-line
// record ("1" US json, or "0" US name US message), so replies are plain strings.
#include <string>
#include <string_view>
#include <variant>

namespace zox_piece_webview {

inline constexpr char kUnitSeparator = '\x1f';

// A double-quoted script string literal of the text.
std::string js_string_literal(std::string_view text);

// The source runs as an expression inside a function; no eval needed.
std::string wrap_expression(std::string_view source);

// Probes whether the page permits eval (a content security policy may forbid
// it) and answers "ZoxEvalRefused" when not; otherwise runs the source as a script.
std::string wrap_script(std::string_view source);

struct EvalUnsupported {
    friend bool operator==(const EvalUnsupported &, const EvalUnsupported &) = default;
};
struct EvalScriptError {
    std::string name;
    std::string message;
    friend bool operator==(const EvalScriptError &, const EvalScriptError &) = default;
};
struct EvalGone {
    friend bool operator==(const EvalGone &, const EvalGone &) = default;
};
struct EvalUndecodable {
    std::string text;
    friend bool operator==(const EvalUndecodable &, const EvalUndecodable &) = default;
};
using EvalError = std::variant<EvalUnsupported, EvalScriptError, EvalGone, EvalUndecodable>;

std::string display(const EvalError &error);

// The JSON text of a success record (not parsed here), or the error it carries.
using Decoded = std::variant<std::string, EvalError>;
Decoded decode(std::string_view reply);

// The failure record the native side answers when it cannot evaluate.
std::string engine_error(std::string_view name, std::string_view message);

} // namespace zox_piece_webview
