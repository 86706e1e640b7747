#include "zox_spec/services/markdown/inline_parser.h"

#include "zox_process/text/utf8.h"
#include "zox_spec/services/markdown/detail/white_space.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The parser makes one forward pass that records where spans open and close,
// then a second pass that writes the text and the runs. A span opens only when
// its closing delimiter still occurs ahead, and at each position only the
// innermost span's closer is tested. A span that fails, because the text ends
// or a nested span took its closer, is undone: its opener becomes literal text
// and what followed it is read again. A link label ends exactly at the "]" its
// opening test found, so no text is read twice; a span opened in the label may
// run past that "]", and the link then fails in the same way. Such re-reads
// are few in real text; past a fixed number, a span that fails keeps the
// content it read and gives only its opener back as text, so the work stays
// linear.

namespace zox_spec::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Failed spans read again per text; each re-read costs at most one pass.
constexpr std::size_t kMaxUndos = 32;

bool is_ascii_punct(char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F &&
           !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

enum class Key : std::uint8_t {
    Star,
    Underscore,
    Backtick,
    OpenBracket,
    CloseBracket,
    Stars,
    Underscores,
    Tildes,
    Paren
};
constexpr std::size_t kKeyCount = 9;

// Finds the next unescaped delimiter of each kind. Queries of one kind mostly
// come with non-decreasing starts and are answered from the last scan; one
// that starts behind it (a re-read, or the link test's look past code spans)
// scans only up to the next occurrence.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), escaped_(text.size(), false) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && is_ascii_punct(text[i + 1])) {
                escaped_[i + 1] = true;
                ++i;
            }
        }
        cache_.fill({0, npos, false});
    }

    // The first occurrence at or after `from`, or npos.
    std::size_t find(Key key, std::size_t from) {
        Cache &c = cache_[static_cast<std::size_t>(key)];
        if (c.valid && from >= c.from && (c.found == npos || c.found >= from))
            return c.found;
        c = {from, scan(key, from), true};
        return c.found;
    }

    // Whether the bytes [start, end) are well-formed UTF-8; both ends must
    // sit on ASCII bytes, where a forward decode is always in step.
    bool valid_utf8(std::size_t start, std::size_t end) {
        if (bad_prefix_.empty()) {
            bad_prefix_.assign(text_.size() + 1, 0);
            std::size_t i = 0;
            std::uint32_t bad = 0;
            while (i < text_.size()) {
                const auto d = zox_process::utf8::decode_at(text_, i);
                const bool ok = d.valid;
                const std::size_t n = ok ? d.length : 1;
                for (std::size_t k = 0; k < n; ++k) {
                    bad_prefix_[i + k] = bad;
                    if (!ok)
                        ++bad;
                }
                i += n;
            }
            bad_prefix_[text_.size()] = bad;
        }
        return bad_prefix_[end] == bad_prefix_[start];
    }

private:
    struct Cache {
        std::size_t from;
        std::size_t found;
        bool valid;
    };

    std::size_t scan(Key key, std::size_t from) const {
        static constexpr std::array<char, kKeyCount> kFirst = {'*', '_', '`', '[', ']', '*', '_', '~', ')'};
        char first = kFirst[static_cast<std::size_t>(key)];
        bool pair = key == Key::Stars || key == Key::Underscores || key == Key::Tildes;
        std::size_t i = from;
        while (i < text_.size()) {
            const void *hit = std::memchr(text_.data() + i, first, text_.size() - i);
            if (!hit)
                return npos;
            i = static_cast<std::size_t>(static_cast<const char *>(hit) - text_.data());
            bool unescaped = key == Key::Paren || !escaped_[i];
            if (unescaped && (!pair || (i + 1 < text_.size() && text_[i + 1] == first)))
                return i;
            ++i;
        }
        return npos;
    }

    std::string_view text_;
    std::vector<bool> escaped_;
    std::array<Cache, kKeyCount> cache_;
    std::vector<std::uint32_t> bad_prefix_; // invalid bytes before each offset
};

enum class SpanKind : std::uint8_t { Bold, Italic, Code, Strike, Link };

struct Span {
    SpanKind kind;
    std::size_t open_start; // the opener in the input, written out if the span fails
    std::size_t open_end;
    std::string_view target; // links only
    bool closed = false;
};

struct Piece {
    enum class Kind : std::uint8_t { Text, Open, Close };
    Kind kind;
    std::size_t a; // Text: input range [a, b); Open and Close: the span index
    std::size_t b;
};

struct Frame {
    std::size_t span;
    std::size_t piece; // where its opening piece stands
    SpanKind kind;
    std::string_view closer; // empty for links, which end at `close`
    std::size_t close;       // links: the label's "]"
    std::size_t resume;      // links: just after the target's ")"
};

struct Style {
    bool bold = false;
    bool italic = false;
    bool code = false;
    bool strike = false;
    std::string_view link;
    bool linked = false;

    bool styled() const { return bold || italic || code || strike || linked; }
};

class Structure {
public:
    explicit Structure(std::string_view text) : text_(text), scan_(text) { pieces_.reserve(16); }

    void run() {
        const std::size_t n = text_.size();
        std::size_t pos = 0;
        while (true) {
            if (!frames_.empty()) {
                const Frame &top = frames_.back();
                if (top.kind == SpanKind::Link) {
                    if (pos == top.close) {
                        pos = close_top();
                        continue;
                    }
                    // A nested span closed past the label's end.
                    if (pos > top.close) {
                        pos = fail_top(pos);
                        continue;
                    }
                } else if (text_.substr(pos, top.closer.size()) == top.closer) {
                    std::size_t len = top.closer.size();
                    close_top();
                    pos += len;
                    continue;
                }
            }
            if (pos >= n) {
                if (frames_.empty())
                    return;
                pos = fail_top(pos);
                continue;
            }
            char c = text_[pos];
            if (c == '\\' && pos + 1 < n && is_ascii_punct(text_[pos + 1])) {
                add_text(pos + 1, pos + 2);
                pos += 2;
                continue;
            }
            if (!frames_.empty() && frames_.back().kind == SpanKind::Code) {
                add_text(pos, pos + 1);
                ++pos;
                continue;
            }
            pos = opener(pos);
        }
    }

    std::vector<Piece> &pieces() { return pieces_; }
    std::vector<Span> &spans() { return spans_; }

private:
    // Tries the openers at `pos`; gives the next position.
    std::size_t opener(std::size_t pos) {
        const std::size_t n = text_.size();
        char c = text_[pos];
        bool room = frames_.size() < kMaxSpanDepth;
        char next = pos + 1 < n ? text_[pos + 1] : '\0';
        auto ahead = [&](Key key, std::size_t from) { return scan_.find(key, from) != npos; };
        if (c == '*' || c == '_') {
            bool star = c == '*';
            if (next == c) {
                if (room && ahead(star ? Key::Stars : Key::Underscores, pos + 2)) {
                    open(SpanKind::Bold, pos, 2, text_.substr(pos, 2));
                    return pos + 2;
                }
                // Only the first of the two is literal; the second is tried on its own.
            } else if (room && ahead(star ? Key::Star : Key::Underscore, pos + 1)) {
                open(SpanKind::Italic, pos, 1, text_.substr(pos, 1));
                return pos + 1;
            }
        } else if (c == '`') {
            if (room && ahead(Key::Backtick, pos + 1)) {
                open(SpanKind::Code, pos, 1, text_.substr(pos, 1));
                return pos + 1;
            }
        } else if (c == '~' && next == '~') {
            if (room && ahead(Key::Tildes, pos + 2)) {
                open(SpanKind::Strike, pos, 2, text_.substr(pos, 2));
                return pos + 2;
            }
        } else if (c == '[' && room) {
            if (open_link(pos))
                return pos + 1;
        }
        add_text(pos, pos + 1);
        return pos + 1;
    }

    // A link needs "](target)" after the first "]" outside code spans. With
    // another "[" before that "]", outside code spans too, the inner one is
    // the link and this one stays literal: links never hold links. Code spans
    // pair backticks in order from the "[", as the label's reading does.
    bool open_link(std::size_t pos) {
        std::size_t from = pos + 1;
        std::size_t close = npos;
        while (true) {
            close = scan_.find(Key::CloseBracket, from);
            if (close == npos)
                return false;
            std::size_t inner = scan_.find(Key::OpenBracket, from);
            std::size_t tick = scan_.find(Key::Backtick, from);
            std::size_t tick_end = tick < close ? scan_.find(Key::Backtick, tick + 1) : npos;
            if (tick_end == npos) {
                if (inner < close)
                    return false;
                break;
            }
            if (inner < tick)
                return false;
            from = tick_end + 1;
        }
        if (close + 1 >= text_.size() || text_[close + 1] != '(')
            return false;
        std::size_t paren = scan_.find(Key::Paren, close + 2);
        if (paren == npos)
            return false;
        if (!scan_.valid_utf8(close + 2, paren))
            return false;
        std::string_view target = detail::trim(text_.substr(close + 2, paren - close - 2));
        spans_.push_back({SpanKind::Link, pos, pos + 1, target});
        pieces_.push_back({Piece::Kind::Open, spans_.size() - 1, 0});
        frames_.push_back({spans_.size() - 1, pieces_.size() - 1, SpanKind::Link, {}, close, paren + 1});
        return true;
    }

    void open(SpanKind kind, std::size_t pos, std::size_t len, std::string_view closer) {
        spans_.push_back({kind, pos, pos + len, {}});
        pieces_.push_back({Piece::Kind::Open, spans_.size() - 1, 0});
        frames_.push_back({spans_.size() - 1, pieces_.size() - 1, kind, closer, 0, 0});
    }

    // The innermost span fails at `pos`: it is undone and read again, or, past
    // the bound of re-reads, keeps what it read with its opener as text.
    std::size_t fail_top(std::size_t pos) {
        if (undos_ < kMaxUndos)
            return undo_top();
        frames_.pop_back();
        return pos;
    }

    // Drops the innermost span and all read since its opener, writes the
    // opener as text (of a bold opener only its first character, the second
    // is tried again on its own) and gives the position to read on from.
    std::size_t undo_top() {
        ++undos_;
        const Frame top = frames_.back();
        frames_.pop_back();
        const Span span = spans_[top.span];
        spans_.resize(top.span);
        pieces_.resize(top.piece);
        const std::size_t literal_end = span.kind == SpanKind::Bold ? span.open_start + 1 : span.open_end;
        add_text(span.open_start, literal_end);
        return literal_end;
    }

    // Closes the innermost span; gives a link's resume position.
    std::size_t close_top() {
        Frame top = frames_.back();
        frames_.pop_back();
        spans_[top.span].closed = true;
        pieces_.push_back({Piece::Kind::Close, top.span, 0});
        return top.resume;
    }

    void add_text(std::size_t a, std::size_t b) {
        if (!pieces_.empty() && pieces_.back().kind == Piece::Kind::Text && pieces_.back().b == a) {
            pieces_.back().b = b;
            return;
        }
        pieces_.push_back({Piece::Kind::Text, a, b});
    }

    std::string_view text_;
    Scanner scan_;
    std::vector<Piece> pieces_;
    std::vector<Span> spans_;
    std::vector<Frame> frames_;
    std::size_t undos_ = 0;
};

TextRun make_run(const Style &style, const Font &base, std::size_t start, std::size_t end) {
    TextRun run;
    run.font.font = base;
    run.font.scale = 1.0;
    run.font.italic = style.italic;
    run.font.monospace = style.code;
    if (style.bold)
        run.font.weight = FontWeight::Bold;
    if (style.linked) {
        run.link = std::string(style.link);
        run.foreground = Ink::system(SystemColor::Link);
        run.underline = TextLine{};
    }
    if (style.strike)
        run.strikethrough = TextLine{};
    run.start = start;
    run.end = end;
    return run;
}

} // namespace

InlineText parse(std::string_view text, const Font &base) {
    Structure structure(text);
    structure.run();
    const std::vector<Span> &spans = structure.spans();

    InlineText out;
    out.text.reserve(text.size());
    std::vector<Style> styles(1);
    std::size_t pending = 0;
    auto flush = [&] {
        if (out.text.size() > pending && styles.back().styled())
            out.runs.push_back(make_run(styles.back(), base, pending, out.text.size()));
        pending = out.text.size();
    };
    for (const Piece &piece : structure.pieces()) {
        switch (piece.kind) {
        case Piece::Kind::Text:
            out.text.append(text.substr(piece.a, piece.b - piece.a));
            break;
        case Piece::Kind::Open: {
            const Span &span = spans[piece.a];
            if (!span.closed) {
                out.text.append(text.substr(span.open_start, span.open_end - span.open_start));
                break;
            }
            flush();
            Style style = styles.back();
            switch (span.kind) {
            case SpanKind::Bold:
                style.bold = true;
                break;
            case SpanKind::Italic:
                style.italic = true;
                break;
            case SpanKind::Code:
                style.code = true;
                break;
            case SpanKind::Strike:
                style.strike = true;
                break;
            case SpanKind::Link:
                if (!style.linked) {
                    style.linked = true;
                    style.link = span.target;
                }
                break;
            }
            styles.push_back(style);
            break;
        }
        case Piece::Kind::Close:
            flush();
            styles.pop_back();
            break;
        }
    }
    flush();
    return out;
}

} // namespace zox_spec::markdown
