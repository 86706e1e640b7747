/*
 * Turns FTL text into entries and errors by recursive descent over one string with a single
 * cursor. parse() folds the line ends and hands the text to a Parser, whose run() takes one entry
 * after another. An entry descends into patterns, a pattern into placeables, and a placeable
 * through selectors and variants back into patterns. The first failure inside an entry is kept in
 * shared state and unwinds through empty or false results, after which run() resumes at a later
 * line.
 */
#include "zox_localization/fluent/parser.h"

#include "zox_process/text/utf8.h"

#include <algorithm>
#include <optional>

namespace zox_localization::fluent {
namespace {

// Deep nesting is legal syntax but would exhaust the stack of a recursive
// parser (and later of the resolver); real catalogs never come close.
constexpr int kMaxDepth = 64;

bool is_ident_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ident_char(char c) {
    return is_ident_start(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Tells a function name from a message id: "NUMBER" passes, "Number" fails at its first lower-case
// letter. The empty check has to come first because id[0] is read right after it.
bool is_callee(const std::string &id) {
    if (id.empty() || !(id[0] >= 'A' && id[0] <= 'Z'))
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-'; });
}

// One pattern piece before indentation is settled.
struct RawElement {
    // LineBreaks keeps its characters in `text` just as Text does; the separate kind lets settle()
    // recognise and drop a leading break.
    enum class Kind { Text, LineBreaks, Placeable } kind = Kind::Text;
    std::string text;
    Expression placeable;
    int indent = -1; // spaces before it when it starts a line, else -1
};

// Serves one source and one run(). An empty answer from parse_pattern() or parse_entry() is not by
// itself an error, since it also stands for an empty pattern or a comment, so callers look at the
// error state.
class Parser {
public:
    explicit Parser(std::string source) : src_(std::move(source)) {}

    // Each pass either takes a whole entry or comment line, or fails and moves on to a later line,
    // so the loop always gets nearer to the end.
    ParseResult run() {
        ParseResult result;
        // A leading byte order mark is stepped over, not removed, so error offsets still count its
        // three bytes.
        if (src_.starts_with("\xEF\xBB\xBF"))
            p_ = 3;
        while (true) {
            skip_blank_lines();
            if (eof())
                break;
            // Recovery searches from here, not from the point of failure. With "a = {" followed by
            // the line "b = x", the placeable reads on into the second line and fails at its "=";
            // going back to the first line still finds b.
            std::size_t entry_start = p_;
            error_.reset();
            depth_ = 0;
            std::optional<Entry> entry = parse_entry();
            // Tested before the entry, because a comment also answers nothing without being an
            // error.
            if (error_) {
                result.errors.push_back(*error_);
                skip_to_next_entry_start(entry_start);
                continue;
            }
            if (entry)
                result.resource.entries.push_back(std::move(*entry));
        }
        return result;
    }

private:
    // ---- cursor
    bool eof(std::size_t at) const { return at >= src_.size(); }
    bool eof() const { return eof(p_); }
    // Answers '\0' past the end, which is no digit, letter or syntax character, so lookahead such
    // as peek(1) needs no bounds check of its own.
    char peek(std::size_t ahead = 0) const { return eof(p_ + ahead) ? '\0' : src_[p_ + ahead]; }

    // Keeps the first error and ignores later ones, so the report names the cause and not what
    // followed from it. The offset is the cursor at the time of the call, and the false result
    // lets bool methods return it directly.
    bool fail(std::string message) {
        if (!error_)
            error_ = ParseError{p_, std::move(message)};
        return false;
    }
    bool failed() const { return error_.has_value(); }

    // Leaves the cursor in place on a mismatch, so the error points at the unexpected character.
    bool expect(char c) {
        if (peek() != c || eof())
            return fail(std::string("expected \"") + c + "\"");
        ++p_;
        return true;
    }

    // Stays on the line: a value may begin on the next one, and parse_pattern() must see that
    // break to measure the indent.
    void skip_blank_inline() {
        while (!eof() && src_[p_] == ' ')
            ++p_;
    }
    // Crosses line breaks, so it fits where layout has no meaning, such as inside braces. After a
    // pattern it would swallow the break that ends the entry.
    void skip_blank() {
        while (!eof() && (src_[p_] == ' ' || src_[p_] == '\n'))
            ++p_;
    }
    // Lines holding only spaces; stops at the start of the first other line.
    void skip_blank_lines() {
        while (!eof()) {
            std::size_t q = p_;
            while (!eof(q) && src_[q] == ' ')
                ++q;
            if (eof(q)) {
                p_ = q;
                return;
            }
            // The cursor stays at the start of the line, before its spaces. A stray indented line
            // therefore reaches parse_entry() with a space in front and is reported.
            if (src_[q] != '\n')
                return;
            p_ = q + 1;
        }
    }

    // Looks at the first byte of each later line. Indented lines and lines starting with "}", "["
    // or "." are passed over as remains of the broken entry; without any candidate the cursor goes
    // to the end.
    void skip_to_next_entry_start(std::size_t entry_start) {
        std::size_t q = src_.find('\n', entry_start);
        while (q != std::string::npos) {
            ++q;
            if (eof(q)) {
                p_ = q;
                return;
            }
            char c = src_[q];
            if (is_ident_start(c) || c == '-' || c == '#') {
                p_ = q;
                return;
            }
            q = src_.find('\n', q);
        }
        p_ = src_.size();
    }

    void expect_line_end() {
        if (eof())
            return;
        // Patterns stop at any "}", so a stray one as in "a = b }" comes to light here and gets
        // its own message.
        if (peek() == '}') {
            fail("unbalanced closing brace");
            return;
        }
        if (peek() != '\n') {
            fail("expected a line end");
            return;
        }
        ++p_;
    }

    // On failure nothing is consumed. On success it takes the longest run, so "a-b" is one
    // identifier.
    std::optional<std::string> identifier() {
        if (!is_ident_start(peek())) {
            fail("expected an identifier");
            return std::nullopt;
        }
        std::size_t start = p_;
        while (!eof() && is_ident_char(src_[p_]))
            ++p_;
        return src_.substr(start, p_ - start);
    }

    // ---- entries
    std::optional<Entry> parse_entry() {
        char c = peek();
        if (c == '#') {
            parse_comment();
            return std::nullopt;
        }
        if (c == '-' || is_ident_start(c))
            return parse_message_or_term();
        fail("expected an entry start");
        return std::nullopt;
    }

    // Checks the marker and drops the text. Each comment line is handled alone, so neighbouring
    // lines are not joined.
    void parse_comment() {
        int level = 0;
        while (peek() == '#' && !eof()) {
            ++level;
            ++p_;
        }
        if (level > 3) {
            fail("a comment has at most three \"#\"");
            return;
        }
        // A bare "#" at a line end or at the end of the source is a valid empty comment, while
        // "#x" is refused.
        if (!eof() && peek() != ' ' && peek() != '\n') {
            fail("expected a space after \"#\"");
            return;
        }
        std::size_t end = src_.find('\n', p_);
        p_ = end == std::string::npos ? src_.size() : end + 1;
    }

    // Reads the id, "=", an optional value and then attributes. The checks for a missing value
    // wait until the attributes are known, because a message may consist of attributes alone.
    std::optional<Entry> parse_message_or_term() {
        Entry entry;
        if (peek() == '-') {
            entry.is_term = true;
            ++p_;
        }
        auto id = identifier();
        if (!id)
            return std::nullopt;
        entry.id = *id;
        skip_blank_inline();
        if (!expect('='))
            return std::nullopt;
        skip_blank_inline();
        entry.value = parse_pattern();
        // Separates a failed pattern from an empty one; both come back as nothing.
        if (failed())
            return std::nullopt;
        if (!parse_attributes(entry.attributes))
            return std::nullopt;
        // A term needs a value even when it has attributes, unlike a message.
        if (entry.is_term && !entry.value) {
            fail("expected a value for term \"-" + entry.id + "\"");
            return std::nullopt;
        }
        if (!entry.value && entry.attributes.empty()) {
            fail("expected a value or an attribute for \"" + entry.id + "\"");
            return std::nullopt;
        }
        expect_line_end();
        if (failed())
            return std::nullopt;
        return entry;
    }

    bool parse_attributes(std::vector<Attribute> &out) {
        while (true) {
            // skip_blank() may run over the break that ends the entry and into the next one.
            // Without going back to this place, expect_line_end() would stand at the next entry's
            // id and fail.
            std::size_t save = p_;
            skip_blank();
            if (peek() != '.' || eof()) {
                p_ = save;
                return true;
            }
            ++p_;
            auto id = identifier();
            if (!id)
                return false;
            skip_blank_inline();
            if (!expect('='))
                return false;
            skip_blank_inline();
            auto value = parse_pattern();
            if (failed())
                return false;
            if (!value)
                return fail("expected a value for attribute \"" + *id + "\"");
            out.push_back(Attribute{*id, std::move(*value)});
        }
    }

    // ---- patterns
    // Reads a pattern up to the end of its last line (the line break is not
    // consumed) or up to a "}" that is not part of it. Answers nothing for an
    // empty pattern.
    std::optional<Pattern> parse_pattern() {
        // Pieces are collected first because the common indent is known only after the last line
        // has been seen.
        std::vector<RawElement> raw;
        // Indent of a line just entered, handed to the first piece on it and then cleared. The
        // pattern's opening line keeps -1 and so has no part in the common indent.
        int pending_indent = -1;
        while (!eof() && !failed()) {
            char c = peek();
            if (c == '{') {
                RawElement el{RawElement::Kind::Placeable, {}, {}, pending_indent};
                pending_indent = -1;
                auto expr = parse_placeable();
                if (!expr)
                    return std::nullopt;
                el.placeable = std::move(*expr);
                raw.push_back(std::move(el));
            } else if (c == '}') {
                // The brace belongs to an enclosing placeable, or is stray; the caller decides.
                break;
            } else if (c == '\n') {
                int indent = 0;
                std::size_t breaks = 0;
                // A refusal leaves the cursor on the line break, which the caller needs in order
                // to end the entry or look for attributes and variants.
                if (!continuation(indent, breaks))
                    break;
                // Blank lines inside a pattern survive as breaks but lose their spaces: two lines
                // with one blank line between them give "\n\n".
                raw.push_back(RawElement{RawElement::Kind::LineBreaks, std::string(breaks, '\n'), {}, -1});
                pending_indent = indent;
            } else {
                std::size_t start = p_;
                // "[", "*" and "." are plain text in mid-line, so a following variant or attribute
                // has to begin on a new line.
                while (!eof() && src_[p_] != '{' && src_[p_] != '}' && src_[p_] != '\n')
                    ++p_;
                raw.push_back(
                    RawElement{RawElement::Kind::Text, src_.substr(start, p_ - start), {}, pending_indent});
                pending_indent = -1;
            }
        }
        if (failed())
            return std::nullopt;
        return settle(std::move(raw));
    }

    // At a line break: when the pattern goes on (an indented line after any
    // blank lines, not starting with a variant, attribute or "}"), moves past
    // the breaks and the indent.
    bool continuation(int &indent, std::size_t &breaks) {
        // Works on a copy of the cursor, so a false answer moves nothing; `indent` and `breaks`
        // count only when the answer is true.
        std::size_t q = p_;
        breaks = 0;
        while (!eof(q) && src_[q] == '\n') {
            ++q;
            ++breaks;
            std::size_t s = 0;
            while (!eof(q + s) && src_[q + s] == ' ')
                ++s;
            // Nothing but blanks remain, so they end the pattern and do not become part of it.
            if (eof(q + s))
                return false;
            char ch = src_[q + s];
            // A line of spaces only: going to its break lets the loop count it as one more blank
            // line.
            if (ch == '\n') {
                q += s;
                continue;
            }
            // A placeable may start a line unindented; text must be indented.
            if ((s == 0 && ch != '{') || ch == '[' || ch == '*' || ch == '.' || ch == '}')
                return false;
            p_ = q + s;
            indent = static_cast<int>(s);
            return true;
        }
        return false;
    }

    // Removes the common indent of the lines, drops a leading line break (a
    // pattern that starts on the next line) and the trailing blanks.
    static std::optional<Pattern> settle(std::vector<RawElement> raw) {
        // Stays -1 when no line after the first exists. For a value starting on the next line with
        // "a" indented by 4 and "b" by 6, the common indent is 4 and the result is "a\n  b".
        int common = -1;
        for (const auto &el : raw)
            if (el.indent >= 0 && (common < 0 || el.indent < common))
                common = el.indent;
        // One removal is enough: continuation() gathers consecutive breaks into one piece and
        // stops at a visible character, so two break pieces never stand side by side.
        if (!raw.empty() && raw.front().kind == RawElement::Kind::LineBreaks)
            raw.erase(raw.begin());

        Pattern pattern;
        // Joins neighbouring text, so a multi-line text without placeables remains one element.
        // That matters because the bundle isolates placeables by the number of elements in the
        // pattern.
        auto add_text = [&](std::string text) {
            if (text.empty())
                return;
            if (!pattern.elements.empty() && pattern.elements.back().is_text)
                pattern.elements.back().text += text;
            else
                pattern.elements.push_back(PatternElement{true, std::move(text), {}});
        };
        for (auto &el : raw) {
            // Pieces within a line have indent -1, never above `common`, so the subtraction is
            // done only for a positive difference.
            std::string extra = el.indent > common ? std::string(el.indent - common, ' ') : std::string();
            if (el.kind == RawElement::Kind::Placeable) {
                add_text(std::move(extra));
                pattern.elements.push_back(PatternElement{false, {}, std::move(el.placeable)});
            } else {
                add_text(extra + el.text);
            }
        }
        // Only literal text is trimmed. A blank written as a string literal, { " " }, is a
        // placeable and survives at the end.
        if (!pattern.elements.empty() && pattern.elements.back().is_text) {
            std::string &t = pattern.elements.back().text;
            while (!t.empty() && (t.back() == ' ' || t.back() == '\n'))
                t.pop_back();
            // The element before it cannot be text, since add_text() joins neighbours, so no
            // second round of trimming is needed.
            if (t.empty())
                pattern.elements.pop_back();
        }
        // An empty value such as "a =" ends here; the callers decide whether that is allowed.
        if (pattern.elements.empty())
            return std::nullopt;
        return pattern;
    }

    // ---- placeables and expressions
    struct DepthGuard {
        int &depth;
        // Runs on each way out of the method, so early returns cannot leave the depth too high.
        ~DepthGuard() { --depth; }
    };

    // Counts towards the nesting depth for its whole extent: a selector's
    // variants hold patterns, and so placeables, of their own.
    std::optional<Expression> parse_placeable() {
        // Placeables and inline expressions share this count, so each plain pair of braces costs
        // two levels: 32 nested pairs reach the limit of 64 and a 33rd is refused. The guard does
        // not exist yet, hence the decrement by hand.
        if (++depth_ > kMaxDepth) {
            --depth_;
            fail("expressions nested too deeply");
            return std::nullopt;
        }
        DepthGuard guard{depth_};
        if (!expect('{'))
            return std::nullopt;
        skip_blank();
        auto expr = parse_inline_expression();
        if (!expr)
            return std::nullopt;
        skip_blank();
        if (peek() == '-' && peek(1) == '>') {
            // Refuses message references with or without an attribute; a term gets through below
            // only as "-term.attr".
            if (expr->kind == Expression::Kind::Message) {
                fail("message references cannot be selectors");
                return std::nullopt;
            }
            if (expr->kind == Expression::Kind::Term && expr->attribute.empty()) {
                fail("terms cannot be selectors");
                return std::nullopt;
            }
            p_ += 2;
            Expression select;
            select.kind = Expression::Kind::Select;
            // The selector is the first and only item in `inner`; the variants are kept apart from
            // it.
            select.inner.push_back(std::move(*expr));
            if (!parse_variants(select.variants))
                return std::nullopt;
            skip_blank();
            if (!expect('}'))
                return std::nullopt;
            return select;
        }
        // The reverse of the selector rule: a term attribute may choose a variant but cannot be
        // shown as text.
        if (expr->kind == Expression::Kind::Term && !expr->attribute.empty()) {
            fail("term attributes cannot be placeables");
            return std::nullopt;
        }
        if (!expect('}'))
            return std::nullopt;
        return expr;
    }

    // Reads variants until something other than "[" or "*[" appears, then requires exactly one
    // default. Repeated keys are not refused and stay in source order.
    bool parse_variants(std::vector<Variant> &out) {
        int defaults = 0;
        while (true) {
            skip_blank();
            Variant v;
            if (peek() == '*') {
                v.is_default = true;
                ++p_;
            }
            // After "*" the bracket must follow at once; without "*", anything else is simply the
            // end of the list.
            if (peek() != '[') {
                if (v.is_default)
                    return fail("expected \"[\"");
                break;
            }
            ++p_;
            skip_blank();
            char c = peek();
            // A "-" counts as a number only before a digit. The key keeps its spelling, so [1.0]
            // is stored as "1.0", and the flag tells it from a name.
            if (is_digit(c) || (c == '-' && is_digit(peek(1)))) {
                auto n = number_literal();
                if (!n)
                    return false;
                v.is_number_key = true;
                v.key = *n;
            } else {
                auto id = identifier();
                if (!id)
                    return false;
                v.key = *id;
            }
            skip_blank();
            if (!expect(']'))
                return false;
            skip_blank_inline();
            // The value may span lines. It ends where continuation() meets the next "[", "*" or
            // "}" at a line start, or at a "}" in mid-line.
            auto value = parse_pattern();
            if (failed())
                return false;
            if (!value)
                return fail("expected a value for variant [" + v.key + "]");
            v.value = std::move(*value);
            defaults += v.is_default ? 1 : 0;
            out.push_back(std::move(v));
        }
        if (out.empty())
            return fail("expected at least one variant");
        if (defaults != 1)
            return fail(defaults == 0 ? "expected a default variant" : "only one variant can be the default");
        return true;
    }

    // Answers the text as written, not a double, so "1.0" and "1" stay distinct.
    std::optional<std::string> number_literal() {
        std::size_t start = p_;
        if (peek() == '-')
            ++p_;
        if (!is_digit(peek())) {
            fail("expected a number");
            return std::nullopt;
        }
        while (is_digit(peek()))
            ++p_;
        // A point needs a digit after it: "1." is an error, not the number 1 followed by a point.
        if (peek() == '.') {
            ++p_;
            if (!is_digit(peek())) {
                fail("expected a digit after \".\"");
                return std::nullopt;
            }
            while (is_digit(peek()))
                ++p_;
        }
        return src_.substr(start, p_ - start);
    }

    // Expects the cursor on the opening quote. Braces in the literal are plain characters, which
    // is how a pattern can show "{"; a raw line break is refused, so a forgotten quote cannot
    // swallow later lines.
    std::optional<std::string> string_literal() {
        ++p_; // the opening quote
        std::string value;
        while (true) {
            if (eof() || peek() == '\n') {
                fail("unterminated string literal");
                return std::nullopt;
            }
            char c = src_[p_++];
            if (c == '"')
                return value;
            if (c != '\\') {
                value += c;
                continue;
            }
            char e = peek();
            if (e == '\\' || e == '"') {
                value += e;
                ++p_;
            } else if (e == 'u' || e == 'U') {
                std::size_t n = e == 'u' ? 4 : 6;
                ++p_;
                char32_t cp = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    char h = peek();
                    int d = is_digit(h)              ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (d < 0 || eof()) {
                        fail("invalid unicode escape");
                        return std::nullopt;
                    }
                    // Builds the code point digit by digit: for 00E9 the value goes 0, 0, 14, then
                    // 14 * 16 + 9 = 233.
                    cp = cp * 16 + static_cast<char32_t>(d);
                    ++p_;
                }
                zox_process::utf8::append(value, cp);
            } else {
                fail("unknown escape sequence");
                return std::nullopt;
            }
        }
    }

    // The first character picks the kind, and for "-" also the second: "-3" is a number, "-brand"
    // a term. Blanks around the expression are left to the caller.
    std::optional<Expression> parse_inline_expression() {
        if (++depth_ > kMaxDepth) {
            --depth_;
            fail("expressions nested too deeply");
            return std::nullopt;
        }
        DepthGuard guard{depth_};
        Expression expr;
        char c = peek();
        if (eof()) {
            fail("expected an expression");
            return std::nullopt;
        }
        if (c == '"') {
            auto s = string_literal();
            if (!s)
                return std::nullopt;
            expr.kind = Expression::Kind::String;
            expr.name = std::move(*s);
        } else if (is_digit(c) || (c == '-' && is_digit(peek(1)))) {
            auto n = number_literal();
            if (!n)
                return std::nullopt;
            expr.kind = Expression::Kind::Number;
            expr.name = std::move(*n);
        } else if (c == '-') {
            ++p_;
            auto id = identifier();
            if (!id)
                return std::nullopt;
            expr.kind = Expression::Kind::Term;
            expr.name = std::move(*id);
            if (peek() == '.') {
                ++p_;
                auto attr = identifier();
                if (!attr)
                    return std::nullopt;
                expr.attribute = std::move(*attr);
            }
            if (peek() == '(') {
                // Keeps "-brand()" distinct from "-brand", even though both have no arguments.
                expr.has_call = true;
                if (!parse_call_arguments(expr))
                    return std::nullopt;
            }
        } else if (c == '$') {
            ++p_;
            auto id = identifier();
            if (!id)
                return std::nullopt;
            expr.kind = Expression::Kind::Variable;
            expr.name = std::move(*id);
        } else if (c == '{') {
            // Recursion through parse_placeable() applies the same selector and term rules to
            // inner braces.
            auto inner = parse_placeable();
            if (!inner)
                return std::nullopt;
            expr.kind = Expression::Kind::Placeable;
            expr.inner.push_back(std::move(*inner));
        } else if (is_ident_start(c)) {
            auto id = identifier();
            if (!id)
                return std::nullopt;
            expr.name = std::move(*id);
            // The "(" must touch the name. With a space between, the name is taken as a message
            // reference and the caller meets an unexpected "(".
            if (peek() == '(') {
                if (!is_callee(expr.name)) {
                    fail("function names are upper case");
                    return std::nullopt;
                }
                expr.kind = Expression::Kind::Function;
                if (!parse_call_arguments(expr))
                    return std::nullopt;
            } else {
                expr.kind = Expression::Kind::Message;
                if (peek() == '.') {
                    ++p_;
                    auto attr = identifier();
                    if (!attr)
                        return std::nullopt;
                    expr.attribute = std::move(*attr);
                }
            }
        } else {
            fail("expected an expression");
            return std::nullopt;
        }
        return expr;
    }

    // Fills the positional and named lists of `call`. Arguments may be spread over lines.
    bool parse_call_arguments(Expression &call) {
        if (!expect('('))
            return false;
        skip_blank();
        // At the end of the source this stays true, and parse_inline_expression() then fails,
        // which ends the loop.
        while (peek() != ')') {
            auto arg = parse_inline_expression();
            if (!arg)
                return false;
            skip_blank();
            // A name is first read as a message reference, and the ":" shows it to be an argument
            // name. In NUMBER($n, minimumFractionDigits: 2) the second argument takes this path.
            if (peek() == ':' && arg->kind == Expression::Kind::Message && arg->attribute.empty()) {
                ++p_;
                skip_blank();
                auto value = parse_inline_expression();
                if (!value)
                    return false;
                if (value->kind != Expression::Kind::String && value->kind != Expression::Kind::Number)
                    return fail("named arguments take a string or a number");
                for (const auto &n : call.named)
                    if (n.name == arg->name)
                        return fail("argument \"" + arg->name + "\" given twice");
                call.named.push_back(NamedArgument{arg->name, std::move(*value)});
            } else {
                // Once a named argument is stored, a positional one is an error.
                if (!call.named.empty())
                    return fail("positional arguments come before named ones");
                call.positional.push_back(std::move(*arg));
            }
            skip_blank();
            // A comma may also stand before the closing ")", because the loop condition is tested
            // again after it.
            if (peek() == ',') {
                ++p_;
                skip_blank();
            } else if (peek() != ')') {
                return fail("expected \",\" or \")\"");
            }
        }
        ++p_;
        return true;
    }

    std::string src_;
    std::size_t p_ = 0;
    int depth_ = 0;
    // First error of the current entry; run() clears it before the next one.
    std::optional<ParseError> error_;
};

// Drops "\r" only directly before "\n". A lone "\r" stays and is treated as ordinary text.
std::string fold_line_ends(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')
            continue;
        out += source[i];
    }
    return out;
}

} // namespace

// The source is copied while folding, so the parser works on its own string.
ParseResult parse(std::string_view source) {
    return Parser(fold_line_ends(source)).run();
}

} // namespace zox_localization::fluent
