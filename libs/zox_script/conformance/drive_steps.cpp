/*
 * Turns a drive operation into an automation step by writing it as a JSON object and handing that
 * object to the step reader. Two visitors over the same variant do the work: object_for picks the
 * "op" word and its fields, and op_name builds a short label for messages. step_for joins them,
 * putting the label in front of the reader's error. A new operation type needs a lambda in both
 * visitors before this compiles. The wildcard filter behind matches stands apart and shares
 * nothing with the conversion.
 */
#include "zox_script/conformance/drive_steps.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zox_script::conformance {

namespace {

using json = nlohmann::json;
using D = DriveOp;

// JSON has no spelling for NaN or infinity, so a value that is not finite becomes null here,
// before the reader sees it as a number.
json num(double v) {
    return std::isfinite(v) ? json(v) : json(nullptr);
}
// An empty optional and a present but non-finite value both end up as null, so the two can't be
// told apart in the object.
json num(const std::optional<double> &v) {
    return v ? num(*v) : json(nullptr);
}
// Each coordinate goes through num on its own. The array keeps its two entries even when one of
// them is null: a point of 3 and NaN gives [3.0, null].
json pt(const zox_core::conformance::DrivePoint &p) {
    return json::array({num(p[0]), num(p[1])});
}
// The opt overloads write an absent value as an explicit null, so the key stays in the object.
// Dropping the key altogether is done only where a lambda below builds the object differently.
json opt(const std::optional<std::string> &v) {
    return v ? json(*v) : json(nullptr);
}
json opt(const std::optional<bool> &v) {
    return v ? json(*v) : json(nullptr);
}
json opt(const std::optional<std::size_t> &v) {
    return v ? json(static_cast<std::uint64_t>(*v)) : json(nullptr);
}
// The cast to a fixed 64-bit unsigned type makes the JSON library store an unsigned integer
// whatever std::size_t is on the platform.
json idx(std::size_t v) {
    return json(static_cast<std::uint64_t>(v));
}

// Maps a colour channel in 0..1 to two lowercase hex digits. Values outside the range are clamped
// first: 0.5 scales to 127.5, rounds to 128 and prints as "80", while 1.7 prints as "ff" and -1 as
// "00".
std::string channel_hex(double c) {
    int v = 0;
    // NaN has to be caught before the cast to int, which is undefined for it. Such a channel keeps
    // the initial 0 and prints as "00".
    if (!std::isnan(c)) {
        double scaled = std::round(std::clamp(c, 0.0, 1.0) * 255.0);
        v = static_cast<int>(std::min(scaled, 255.0));
    }
    // Two digits and the terminating null. This fits because v stays within 0..255, and the zero
    // padding in the format gives small values such as 7 their second digit, "07".
    char out[3];
    std::snprintf(out, sizeof out, "%02x", v);
    return out;
}

// Merges a set of lambdas into one callable with an overload for each, so std::visit selects by
// the alternative's type. The lambdas here name concrete types with no catch-all, which turns a
// forgotten alternative into a compile error instead of a silent default.
template <class... F> struct Over : F... { using F::operator()...; };
template <class... F> Over(F...) -> Over<F...>;

// Builds the object the step reader parses. Several alternatives share an "op" word and are told
// apart only by their other keys, for example "tap" with or without "at", so keys must not be
// added or dropped without checking the sibling operation. Braced pairs whose first item is a
// string are what makes the JSON library build an object rather than an array.
json object_for(const DriveOp &op) {
    return std::visit(
        Over{
            [](const D::Tap &o) {
                return json{{"op", "tap"}, {"id", o.id}};
            },
            [](const D::Input &o) {
                return json{{"op", "input"}, {"id", o.id}, {"text", o.text}};
            },
            [](const D::Toggle &o) {
                return json{{"op", "toggle"}, {"id", o.id}, {"value", o.on}};
            },
            [](const D::SetValue &o) {
                return json{{"op", "set_value"}, {"id", o.id}, {"value", num(o.value)}};
            },
            [](const D::Select &o) {
                return json{{"op", "select"}, {"id", o.id}, {"index", idx(o.index)}};
            },
            [](const D::Focus &o) {
                return json{{"op", "focus"}, {"id", o.id}};
            },
            [](const D::Submit &o) {
                return json{{"op", "submit"}, {"id", o.id}};
            },
            [](const D::Navigate &o) {
                return json{{"op", "navigate"}, {"route", o.route}};
            },
            [](const D::WaitIdle &) {
                return json{{"op", "wait_idle"}};
            },
            [](const D::Pause &o) {
                return json{{"op", "pause"}, {"secs", num(o.secs)}};
            },
            [](const D::Shot &o) {
                // The step word is "screenshot", while op_name labels the same operation "shot"; a
                // search for one in messages won't find the other.
                return json{{"op", "screenshot"}, {"name", o.name}, {"in_process", true}};
            },
            [](const D::AssertText &o) {
                return json{{"op", "assert_text"}, {"id", o.id}, {"text", o.text}};
            },
            [](const D::AssertVisible &o) {
                return json{{"op", "assert_visible"}, {"id", o.id}};
            },
            [](const D::AssertMissing &o) {
                return json{{"op", "assert_missing"}, {"id", o.id}};
            },
            [](const D::AssertHidden &o) {
                return json{{"op", "assert_hidden"}, {"id", o.id}};
            },
            [](const D::Hover &o) {
                // Without a point "at" is written as null. The leave variant below uses the same
                // "op" word and is recognised by its "leave" key instead.
                return json{{"op", "hover"}, {"id", o.id}, {"at", o.at ? pt(*o.at) : json(nullptr)}};
            },
            [](const D::HoverLeave &o) {
                return json{{"op", "hover"}, {"id", o.id}, {"leave", true}};
            },
            [](const D::Pan &o) {
                return json{{"op", "pan"}, {"id", o.id}, {"by", json::array({num(o.dx), num(o.dy)})}};
            },
            [](const D::Pinch &o) {
                return json{{"op", "pinch"}, {"id", o.id}, {"scale", num(o.scale)}};
            },
            [](const D::Rotate &o) {
                return json{{"op", "rotate"}, {"id", o.id}, {"rotation", num(o.rotation)}};
            },
            [](const D::Drag &o) {
                return json{{"op", "drag"}, {"id", o.id}, {"from", pt(o.from)}, {"to", pt(o.to)}};
            },
            [](const D::TapAt &o) {
                // Same "op" word as the plain tap above; the extra "at" point is the whole
                // difference.
                return json{{"op", "tap"}, {"id", o.id}, {"at", pt(o.at)}};
            },
            [](const D::Key &o) {
                return json{{"op", "key"}, {"key", o.key}, {"id", opt(o.id)}};
            },
            [](const D::KeyWithPhase &o) {
                return json{{"op", "key"}, {"key", o.key}, {"phase", o.phase}, {"id", opt(o.id)}};
            },
            [](const D::Press &o) {
                // The flag is inverted on the way out: the operation says whether the button goes
                // down, the step says whether it is released. down = true therefore writes
                // "release": false.
                return json{{"op", "press"}, {"id", o.id}, {"release", !o.down}};
            },
            [](const D::LongPress &o) {
                return json{{"op", "long_press"}, {"id", o.id}};
            },
            [](const D::DoubleTap &o) {
                return json{{"op", "double_tap"}, {"id", o.id}};
            },
            [](const D::Touches &o) {
                // Starting from an explicit array matters when there are no points: the step then
                // carries [] where a default-constructed value would have stayed null.
                json points = json::array();
                for (const auto &p : o.points)
                    points.push_back(pt(p));
                return json{{"op", "touches"}, {"id", o.id}, {"points", points}, {"phase", o.phase}};
            },
            [](const D::Fling &o) {
                // A fling travels as a "drag" with a "velocity" pair added, and op_name labels it
                // "drag" as well.
                return json{{"op", "drag"},
                            {"id", o.id},
                            {"from", pt(o.from)},
                            {"to", pt(o.to)},
                            {"velocity", pt(o.velocity)}};
            },
            [](const D::Pointer &o) {
                return json{{"op", "pointer"}, {"kind", o.kind}};
            },
            [](const D::DropText &o) {
                return json{{"op", "drop"}, {"id", o.id}, {"text", o.text}, {"phase", o.phase}};
            },
            [](const D::DropFiles &o) {
                return json{{"op", "drop"}, {"id", o.id}, {"files", o.files}};
            },
            [](const D::AssertAnnounced &o) {
                return json{{"op", "assert_announced"}, {"text", o.text}};
            },
            [](const D::AssertValue &o) {
                return json{{"op", "assert_value"}, {"id", o.id}, {"value", num(o.value)}};
            },
            [](const D::AssertOn &o) {
                // Shares "assert_value" with the numeric assertion above. The JSON type of "value"
                // separates them: a boolean here, a number or null there.
                return json{{"op", "assert_value"}, {"id", o.id}, {"value", o.on}};
            },
            [](const D::AssertFocused &o) {
                return json{{"op", "assert_focused"}, {"id", o.id}, {"focused", o.focused}};
            },
            [](const D::AssertRoute &o) {
                return json{{"op", "assert_route"}, {"route", o.route}};
            },
            [](const D::A11yAudit &o) {
                return json{{"op", "a11y_audit"}, {"id", opt(o.id)}};
            },
            [](const D::AssertNative &o) {
                const auto &e = o.expected;
                // Each expectation is optional on its own, and those left unset are written as
                // null. With only the text set to "OK", the object holds "text": "OK" and null for
                // the other four.
                return json{{"op", "assert_native"},     {"id", o.id},
                            {"text", opt(e.text)},       {"number", num(e.number)},
                            {"checked", opt(e.checked)}, {"enabled", opt(e.enabled)},
                            {"visible", opt(e.visible)}};
            },
            [](const D::AssertFrame &o) {
                const auto &e = o.expected;
                // Here too the keys are all present, with null standing for a value that was not
                // given.
                return json{{"op", "assert_frame"},
                            {"id", o.id},
                            {"width", num(e.width)},
                            {"height", num(e.height)},
                            {"x", num(e.x)},
                            {"y", num(e.y)},
                            {"relative_to", opt(e.relative_to)},
                            {"tolerance", num(e.tolerance)}};
            },
            [](const D::AssertDisplayed &o) {
                const auto &e = o.expected;
                // Stays null unless a colour is expected. A colour is joined from its three
                // channels, so red 1, green 0.5 and blue 0 become "#ff8000".
                json background = nullptr;
                if (e.background)
                    background = "#" + channel_hex(e.background->r) + channel_hex(e.background->g) +
                                 channel_hex(e.background->b);
                // The operation holds the translation as one optional pair, the step as two
                // separate numbers. Splitting it through two optionals means "tx" and "ty" are
                // either both filled from the pair or both null.
                std::optional<double> tx, ty;
                if (e.translation) {
                    tx = (*e.translation)[0];
                    ty = (*e.translation)[1];
                }
                return json{{"op", "assert_displayed"},
                            {"id", o.id},
                            {"opacity", num(e.opacity)},
                            {"tx", num(tx)},
                            {"ty", num(ty)},
                            {"width", num(e.width)},
                            {"height", num(e.height)},
                            {"background", background},
                            {"tolerance", num(e.tolerance)}};
            },
            [](const D::SamplePixel &o) {
                return json{{"op", "sample_pixel"},
                            {"id", o.id},
                            {"x", num(o.x)},
                            {"y", num(o.y)},
                            {"color", o.color}};
            },
            [](const D::AssertOpenedUrl &o) {
                return json{{"op", "assert_opened_url"}, {"url", o.url}};
            },
            [](const D::Activate &o) {
                return json{{"op", "activate"}, {"id", o.id}, {"index", idx(o.index)}};
            },
            [](const D::Reorder &o) {
                return json{{"op", "reorder"}, {"id", o.id}, {"from", idx(o.from)}, {"to", idx(o.to)}};
            },
            [](const D::DeleteRow &o) {
                // The row is a numeric index here, unlike in expand and tree_move below, where it
                // is a string naming the row.
                return json{{"op", "delete_row"}, {"id", o.id}, {"row", idx(o.row)}};
            },
            [](const D::SwipeRow &o) {
                // The leading flag becomes a word, so false is written out as "trailing" and not
                // left to the reader.
                return json{{"op", "swipe_row"},
                            {"id", o.id},
                            {"row", idx(o.row)},
                            {"action", idx(o.action)},
                            {"edge", o.leading ? "leading" : "trailing"}};
            },
            [](const D::ScrollTo &o) {
                json out{{"op", "scroll_to"}, {"id", o.id}};
                // An empty edge is left out of the object, not written as an empty string, so the
                // reader falls back to its own default for that field.
                if (!o.edge.empty())
                    out["edge"] = o.edge;
                return out;
            },
            [](const D::Expand &o) {
                return json{{"op", "expand"}, {"id", o.id}, {"row", o.row}, {"expanded", o.expanded}};
            },
            [](const D::NavBack &) {
                return json{{"op", "nav_back"}};
            },
            [](const D::TreeMove &o) {
                // Parent and index are independent optionals; either may be null while the other
                // is set. An index of 0 is a real value and is written as 0, not as null.
                return json{{"op", "tree_move"},
                            {"id", o.id},
                            {"row", o.row},
                            {"parent", opt(o.parent)},
                            {"index", opt(o.index)}};
            },
            [](const D::ContextMenu &o) {
                return json{{"op", "context_menu"}, {"id", o.id}, {"item", o.item}};
            },
            [](const D::Menu &o) {
                return json{{"op", "menu"}, {"id", o.id}};
            },
            [](const D::ToolbarPress &o) {
                return json{{"op", "toolbar"}, {"item", o.item}};
            },
            [](const D::ToolbarToggle &o) {
                // The "on" key distinguishes setting a toolbar toggle from the plain press above,
                // which writes the item alone.
                return json{{"op", "toolbar"}, {"item", o.item}, {"on", o.on}};
            },
            [](const D::DialogsScripted &o) {
                return json{{"op", "dialog_mode"}, {"mode", o.scripted ? "scripted" : "native"}};
            },
            [](const D::AssertPresented &o) {
                return json{{"op", "assert_presented"}, {"title", opt(o.title)}};
            },
            [](const D::Respond &o) {
                // An answer is either a button index or a dismissal. The test is on the optional
                // and not on its value, so button 0 goes out as "button": 0 and only a missing
                // button turns into "dismiss": true.
                if (o.button)
                    return json{{"op", "respond"}, {"button", idx(*o.button)}};
                return json{{"op", "respond"}, {"dismiss", true}};
            },
            [](const D::RespondText &o) {
                return json{{"op", "respond"}, {"text", o.text}};
            },
        },
        op.value);
}

} // namespace

// Only converts; nothing is executed. If the reader rejects the object, its message gets the label
// in front, so a failing tap on "save" reads "tap save: " followed by the reader's text. Callers
// can pass that error on without adding the label again.
std::expected<zox_script_protocol::Step, std::string> step_for(const DriveOp &op) {
    auto step = zox_script_protocol::Step::from_json(object_for(op));
    if (!step)
        return std::unexpected(op_name(op) + ": " + step.error());
    return step;
}

// Gives the label used in front of error messages: the word, then the argument that best locates
// the operation, usually the element id. Expand, tree_move and context_menu nest the helper to add
// a second argument, so expanding row "b" of "files" reads "expand files b". Labels are not unique
// keys: a tap with a point and one without produce the same text.
std::string op_name(const DriveOp &op) {
    auto with = [](std::string word, const std::string &arg) { return word + " " + arg; };
    return std::visit(Over{
                          [&](const D::Tap &o) { return with("tap", o.id); },
                          [&](const D::TapAt &o) { return with("tap", o.id); },
                          [&](const D::Input &o) { return with("input", o.id); },
                          [&](const D::Toggle &o) { return with("toggle", o.id); },
                          [&](const D::SetValue &o) { return with("set_value", o.id); },
                          [&](const D::Select &o) { return with("select", o.id); },
                          [&](const D::Focus &o) { return with("focus", o.id); },
                          [&](const D::Submit &o) { return with("submit", o.id); },
                          [&](const D::Navigate &o) { return with("navigate", o.route); },
                          [&](const D::WaitIdle &) { return std::string("wait_idle"); },
                          [&](const D::Pause &) { return std::string("pause"); },
                          [&](const D::Shot &o) { return with("shot", o.name); },
                          [&](const D::AssertText &o) { return with("assert_text", o.id); },
                          [&](const D::AssertVisible &o) { return with("assert_visible", o.id); },
                          [&](const D::AssertMissing &o) { return with("assert_missing", o.id); },
                          [&](const D::AssertHidden &o) { return with("assert_hidden", o.id); },
                          [&](const D::Hover &o) { return with("hover", o.id); },
                          [&](const D::HoverLeave &o) { return with("hover", o.id); },
                          [&](const D::Pan &o) { return with("pan", o.id); },
                          [&](const D::Pinch &o) { return with("pinch", o.id); },
                          [&](const D::Rotate &o) { return with("rotate", o.id); },
                          [&](const D::Drag &o) { return with("drag", o.id); },
                          [&](const D::Fling &o) { return with("drag", o.id); },
                          [&](const D::Key &o) { return with("key", o.key); },
                          [&](const D::KeyWithPhase &o) { return with("key", o.key); },
                          [&](const D::Press &o) { return with("press", o.id); },
                          [&](const D::LongPress &o) { return with("long_press", o.id); },
                          [&](const D::DoubleTap &o) { return with("double_tap", o.id); },
                          [&](const D::Touches &o) { return with("touches", o.id); },
                          [&](const D::Pointer &o) { return with("pointer", o.kind); },
                          [&](const D::DropText &o) { return with("drop", o.id); },
                          [&](const D::DropFiles &o) { return with("drop", o.id); },
                          [&](const D::AssertAnnounced &o) { return with("assert_announced", o.text); },
                          [&](const D::AssertValue &o) { return with("assert_value", o.id); },
                          [&](const D::AssertOn &o) { return with("assert_value", o.id); },
                          [&](const D::AssertFocused &o) { return with("assert_focused", o.id); },
                          [&](const D::AssertRoute &o) { return with("assert_route", o.route); },
                          [&](const D::A11yAudit &) { return std::string("a11y_audit"); },
                          [&](const D::AssertNative &o) { return with("assert_native", o.id); },
                          [&](const D::AssertFrame &o) { return with("assert_frame", o.id); },
                          [&](const D::AssertDisplayed &o) { return with("assert_displayed", o.id); },
                          [&](const D::SamplePixel &o) { return with("sample_pixel", o.id); },
                          [&](const D::AssertOpenedUrl &o) { return with("assert_opened_url", o.url); },
                          [&](const D::Activate &o) { return with("activate", o.id); },
                          [&](const D::Reorder &o) { return with("reorder", o.id); },
                          [&](const D::DeleteRow &o) { return with("delete_row", o.id); },
                          [&](const D::SwipeRow &o) { return with("swipe_row", o.id); },
                          [&](const D::ScrollTo &o) { return with("scroll_to", o.id); },
                          [&](const D::Expand &o) { return with(with("expand", o.id), o.row); },
                          [&](const D::NavBack &) { return std::string("nav_back"); },
                          [&](const D::TreeMove &o) { return with(with("tree_move", o.id), o.row); },
                          [&](const D::ContextMenu &o) { return with(with("context_menu", o.id), o.item); },
                          [&](const D::Menu &o) { return with("menu", o.id); },
                          [&](const D::ToolbarPress &o) { return with("toolbar", o.item); },
                          [&](const D::ToolbarToggle &o) { return with("toolbar", o.item); },
                          [&](const D::DialogsScripted &) { return std::string("dialog_mode"); },
                          [&](const D::AssertPresented &) { return std::string("assert_presented"); },
                          [&](const D::Respond &) { return std::string("respond"); },
                          [&](const D::RespondText &) { return std::string("respond"); },
                      },
                      op.value);
}

namespace {

// Matches a whole name against one pattern. The text before the first star is anchored at the
// start, the text after the last star at the end, and pieces in between must appear in order
// without overlapping. The comparison is case-sensitive, and "*" is the only special character.
bool pattern_accepts(std::string_view pattern, std::string_view name) {
    auto star = pattern.find('*');
    // Without a star this is plain equality, so the pattern "tap" rejects "tap_at", and an empty
    // pattern accepts only an empty name.
    if (star == std::string_view::npos)
        return pattern == name;
    // The pattern is cut at each star and keeps the empty pieces: "a*b*" gives "a", "b" and "".
    // Since a star is present, there are at least two pieces. They are views into the pattern, so
    // nothing is copied.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = pattern.find('*', start);
        parts.push_back(
            pattern.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    // A pattern that begins with a star has an empty first piece, which each name starts with, so
    // the start is left open.
    if (!name.starts_with(parts[0]))
        return false;
    std::string_view rest = name.substr(parts[0].size());
    // A star was found above, so the pattern is not empty and back() has a character to read.
    bool ends_with_star = pattern.back() == '*';
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Empty pieces come from a star at either end or from two stars in a row, and they demand
        // nothing.
        if (part.empty())
            continue;
        // The last piece must close the name, so searching for its first occurrence would be
        // wrong: "a*b" has to accept "abcb". Testing what is left, not the full name, keeps pieces
        // from overlapping: "ab*ba" rejects "aba" because only "a" remains after "ab".
        if (i + 1 == parts.size() && !ends_with_star)
            return rest.ends_with(part);
        // Taking the leftmost occurrence is enough, because it leaves the longest remainder for
        // the pieces still to come.
        auto at = rest.find(part);
        if (at == std::string_view::npos)
            return false;
        rest = rest.substr(at + part.size());
    }
    // Reached when the pattern ends with a star. For "a*b*" and "axbyy", "a" is taken off, "b" is
    // found in "xbyy", and the remaining "yy" is covered by the final star.
    return true;
}

} // namespace

// One accepting pattern is enough, and their order has no effect on the result.
bool matches(const std::vector<std::string> &patterns, std::string_view name) {
    if (patterns.empty())
        return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string &p) { return pattern_accepts(p, name); });
}

} // namespace zox_script::conformance
