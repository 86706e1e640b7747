// Arms that check what the interface shows.
#include "zox_script/steps/arms.h"

#include "zox_core/tree/tree_access.h"

#include "zox_localization/locale/tags.h"
#include "zox_process/text/debug_text.h"
#include "zox_reactive/batch.h"
#include "zox_spec/a11y/role.h"
#include "zox_spec/services/placeholder/placeholder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zox_script::arms {

Reply arm(const s::AssertVisible &op, std::uint32_t) {
    if (auto shown = visible(op.id); !shown)
        return shown.error();
    return Reply::success();
}

// Looks the id up directly rather than through find, because here absence is the passing result
// and not an error.
Reply arm(const s::AssertMissing &op, std::uint32_t) {
    if (zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id).has_value(); }))
        return Reply::fail("element " + in_quotes(op.id) + " is present", true);
    return Reply::success();
}

// Passes in any of four cases: the element is absent, it has no frame, its width or height is zero
// or less, or the native side says it is not visible. An element of 120 by 0 therefore counts as
// hidden.
Reply arm(const s::AssertHidden &op, std::uint32_t) {
    auto node = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id); });
    if (!node)
        return Reply::success();
    auto frame = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_frame(*node); });
    const bool by_size = !frame || std::min(frame->width, frame->height) <= 0.0;
    // The native visible flag is optional. An unset flag does not equal false, so a backend that
    // cannot tell does not make the element count as hidden.
    auto native = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.read_native(*node); });
    if (by_size || (native && native->visible == false))
        return Reply::success();
    return Reply::fail("element " + in_quotes(op.id) + " is shown", true);
}

// A key takes precedence over literal text and is formatted in the current locale. With neither,
// the expected text is empty, so just an empty value passes.
Reply arm(const s::AssertText &op, std::uint32_t) {
    auto p = probe(op.id);
    if (!p)
        return p.error();
    // Isolate marks are stripped from both sides, so invisible marks that formatting puts around
    // arguments cannot cause a mismatch between texts that read the same.
    std::string found = zox_localization::strip_isolates(p->value);
    std::string expected =
        zox_localization::strip_isolates(op.key ? format_key(*op.key, op.args) : op.text.value_or(""));
    if (found == expected)
        return Reply::success();
    return Reply::fail(in_quotes(op.id) + ": expected " + in_quotes(expected) + ", found " + in_quotes(found),
                       true);
}

namespace {

using zox_process::text::display_number;

// snprintf cuts the text to the 63 characters that fit the buffer, so a huge value is shortened
// rather than written past its end.
std::string fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

const char *flag(bool b) {
    return b ? "true" : "false";
}

std::string optional_text(const std::optional<std::string> &text) {
    return text ? "Some(" + in_quotes(*text) + ")" : std::string("None");
}

std::string role_name(const zox_spec::Role &role) {
    std::ostringstream out;
    out << role;
    return out.str();
}

// The separator goes before each part except the first: "a" and "b" joined by "; " give "a; b",
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string> &parts, std::string_view by) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? std::string(by) : std::string()) + parts[i];
    return out;
}

// Success, with the properties that could not be read when there are any.
Reply success_with_unread(const std::vector<std::string> &unread) {
    Reply reply = Reply::success();
    if (!unread.empty())
        reply.data = nlohmann::json{{"unread", unread}};
    return reply;
}

// Keeps names unique, since several checks can share one: both translation axes use "translation",
// and the three colour channels use "background".
void note_unread(std::vector<std::string> &unread, const std::string &name) {
    if (std::find(unread.begin(), unread.end(), name) == unread.end())
        unread.push_back(name);
}

std::optional<zox_spec::NativeSnapshot> native_of(zox_core::RNode node) {
    return zox_core::with_tree([&](zox_core::TreeOps &t) { return t.read_native(node); });
}

std::optional<zox_geometry::Rect> frame_of(zox_core::RNode node) {
    return zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_frame(node); });
}

} // namespace

// The JSON type of the expected value selects what is compared: a string against the probe's text,
// a number against its number, a boolean against its state. Null, arrays and objects match no
// branch and fail.
Reply arm(const s::AssertValue &op, std::uint32_t) {
    auto p = probe(op.id);
    if (!p)
        return p.error();
    bool passes = false;
    if (op.value.is_string())
        passes = zox_localization::strip_isolates(op.value.get<std::string>()) ==
                 zox_localization::strip_isolates(p->value);
    else if (op.value.is_number())
        passes = std::abs(op.value.get<double>() - p->number) < 0.5;
    else if (op.value.is_boolean())
        passes = op.value.get<bool>() == p->state;
    if (passes)
        return Reply::success();
    return Reply::fail(in_quotes(op.id) + ": expected " + op.value.dump() +
                           ", probe text=" + in_quotes(p->value) + " value=" + display_number(p->number) +
                           " flag=" + flag(p->state),
                       true);
}

// Compares just the fields the step names. Mismatches are collected first, so one failure reports
// all of them, and they are retryable because layout may still change.
Reply arm(const s::AssertFrame &op, std::uint32_t) {
    // The tolerance is inclusive: with the default of 1, an expected width of 100 accepts 101 and
    // rejects 101.5.
    const double tolerance = op.tolerance.value_or(1.0);
    auto node = find(op.id);
    if (!node)
        return node.error();
    auto frame = frame_of(*node);
    if (!frame)
        return Reply::fail(in_quotes(op.id) + " has no frame", true);
    // The backends' snapshots carry no frame of their own, so only the
    // framework's frame is compared and the native one reported unread.
    zox_geometry::Point origin{0.0, 0.0};
    if (op.relative_to) {
        auto other = find(*op.relative_to);
        if (!other)
            return other.error();
        auto other_frame = frame_of(*other);
        if (!other_frame)
            return Reply::fail(in_quotes(*op.relative_to) + " has no frame", true);
        // Moves the zero point to the other element's corner. With that element at x 100 and this
        // one at x 120, the step expects x 20. Width and height are compared unshifted.
        origin = {other_frame->x, other_frame->y};
    }
    std::vector<std::string> mismatches;
    auto check = [&](const char *field, const std::optional<double> &expected, double actual) {
        if (expected && std::abs(actual - *expected) > tolerance)
            mismatches.push_back(std::string("Zox ") + field + " " + fixed(actual, 1) + " \u2260 " +
                                 display_number(*expected));
    };
    check("width", op.width, frame->width);
    check("height", op.height, frame->height);
    check("x", op.x, frame->x - origin.x);
    check("y", op.y, frame->y - origin.y);
    if (!mismatches.empty())
        return Reply::fail(in_quotes(op.id) + ": " + joined(mismatches, "; "), true);
    return success_with_unread({"frame"});
}

// Checks what the toolkit displays rather than what the framework asked for. Properties that
// cannot be read do not fail the step; they are listed as unread in a successful reply, so a
// caller that needs certainty must look at the reply's data.
Reply arm(const s::AssertDisplayed &op, std::uint32_t) {
    std::optional<std::array<std::uint8_t, 3>> background;
    if (op.background) {
        // Parsed before the element is looked up, so a malformed colour is refused for good
        // instead of being hidden behind a retryable lookup error.
        background = parse_hex_color(*op.background);
        if (!background)
            return Reply::fail("assert_displayed: " + in_quotes(*op.background) + " is not #rrggbb", false);
    }
    auto node = find(op.id);
    if (!node)
        return node.error();
    // Pending updates must reach the toolkit before the read, or the previous values would be
    // compared.
    zox_reactive::flush_sync();
    auto shown = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.read_displayed(*node); });
    // Opacity and colour channels run from 0 to 1 and need a tight default, while offsets and
    // sizes can differ by a whole unit. A tolerance given by the step replaces both defaults, so
    // it has to suit the scale of the properties being checked.
    const double fine = op.tolerance.value_or(0.05);
    const double coarse = op.tolerance.value_or(1.0);
    std::vector<std::string> mismatches;
    std::vector<std::string> unread;
    // Sorts a property into one of four outcomes: not requested, unread, mismatched, or matching,
    // which leaves no trace.
    auto check = [&](const std::string &name, const std::optional<double> &expected,
                     std::optional<double> actual, double tolerance) {
        if (!expected)
            return;
        if (!actual) {
            note_unread(unread, name);
            return;
        }
        if (std::abs(*actual - *expected) > tolerance)
            mismatches.push_back("displayed " + name + " " + fixed(*actual, 3) + " \u2260 expected " +
                                 fixed(*expected, 3) + " \u00B1" + display_number(tolerance));
    };
    // Gives an empty value when there is no displayed reading at all, so each requested property
    // then ends up in the unread list.
    auto field = [&](auto get) -> std::optional<double> {
        if (!shown)
            return std::nullopt;
        return get(*shown);
    };
    check("opacity", op.opacity, field([](const auto &d) { return d.opacity; }), fine);
    check("translation", op.tx,
          field([](const auto &d) { return d.translation ? std::optional(d.translation->x) : std::nullopt; }),
          coarse);
    check("translation", op.ty,
          field([](const auto &d) { return d.translation ? std::optional(d.translation->y) : std::nullopt; }),
          coarse);
    check("frame", op.width,
          field([](const auto &d) { return d.frame ? std::optional(d.frame->width) : std::nullopt; }),
          coarse);
    check("frame", op.height,
          field([](const auto &d) { return d.frame ? std::optional(d.frame->height) : std::nullopt; }),
          coarse);
    if (background) {
        // Scaled from bytes to the 0 to 1 range of the displayed colour: 255 becomes 1.0 and 128
        // about 0.502. The default tolerance of 0.05 then allows a difference of about 12 byte
        // steps per channel.
        const double channels[3] = {(*background)[0] / 255.0, (*background)[1] / 255.0,
                                    (*background)[2] / 255.0};
        for (int i = 0; i < 3; ++i)
            check("background", channels[i], field([i](const auto &d) -> std::optional<double> {
                      if (!d.background)
                          return std::nullopt;
                      return i == 0 ? d.background->r : i == 1 ? d.background->g : d.background->b;
                  }),
                  fine);
    }
    // Unlike a frame mismatch, a difference here is final and the step is not polled again for it.
    if (!mismatches.empty())
        return Reply::fail(in_quotes(op.id) + ": " + joined(mismatches, "; "), false);
    return success_with_unread(unread);
}

// Compares the native control with the step's expectations. Values the backend does not report are
// noted as unread and do not fail the step.
Reply arm(const s::AssertNative &op, std::uint32_t) {
    auto node = find(op.id);
    if (!node)
        return node.error();
    // Without a snapshot an empty one stands in, so each requested native property falls through
    // to unread.
    auto native = native_of(*node).value_or(zox_spec::NativeSnapshot{});
    // The enabled flag is checked twice: first in the framework's own state, where a difference
    // ends the step at once, then in the native snapshot below. The two messages tell which side
    // disagrees.
    if (op.enabled) {
        auto p = probe(op.id);
        if (!p)
            return p.error();
        if (p->enabled != *op.enabled)
            return Reply::fail(in_quotes(op.id) + ": Zox has enabled=" + flag(p->enabled) + ", expected " +
                                   flag(*op.enabled),
                               true);
    }
    std::vector<std::string> mismatches;
    std::vector<std::string> unread;
    auto mismatch = [&](const char *name, const std::string &actual, const std::string &expected) {
        mismatches.push_back(std::string("native ") + name + " " + actual + " \u2260 expected " + expected);
    };
    if (op.text) {
        if (!native.text)
            note_unread(unread, "text");
        else if (zox_localization::strip_isolates(*native.text) != zox_localization::strip_isolates(*op.text))
            mismatch("text", in_quotes(*native.text), in_quotes(*op.text));
    }
    if (op.number) {
        // The tolerance is a thousandth of the expected value but never below 0.001: an expected
        // 5000 allows a difference of 5, an expected 0.2 allows 0.001.
        if (!native.number)
            note_unread(unread, "number");
        else if (std::abs(*native.number - *op.number) > 0.001 * std::max(1.0, std::abs(*op.number)))
            mismatch("number", display_number(*native.number), display_number(*op.number));
    }
    auto check_flag = [&](const char *name, const std::optional<bool> &expected,
                          const std::optional<bool> &actual) {
        if (!expected)
            return;
        if (!actual)
            note_unread(unread, name);
        else if (*actual != *expected)
            mismatch(name, flag(*actual), flag(*expected));
    };
    check_flag("checked", op.checked, native.checked);
    check_flag("enabled", op.enabled, native.enabled);
    check_flag("visible", op.visible, native.visible);
    if (!mismatches.empty())
        return Reply::fail(in_quotes(op.id) + ": " + joined(mismatches, "; "), true);
    return success_with_unread(unread);
}

// Fails for the placeholder kinds that were seen and are not on the allow list. With "map" and
// "video" seen and "map" allowed, the message names "video" alone.
Reply arm(const s::AssertNoPlaceholders &op, std::uint32_t) {
    std::vector<std::string> left;
    for (std::string &kind : zox_spec::placeholder::seen())
        if (std::find(op.allow.begin(), op.allow.end(), kind) == op.allow.end())
            left.push_back(std::move(kind));
    if (left.empty())
        return Reply::success();
    return Reply::fail(
        "rendered a placeholder for " + joined(left, ", ") +
            " \u2014 no renderer on this backend. Enable the piece's feature for this toolkit, or "
            "add the kind to `allow:` if the gap is intended.",
        true);
}

// Compares what each element declares for accessibility with what its native control exposes, and
// gathers the problems of all audited nodes into one final failure. Without an id, a tree that
// yields no nodes passes.
Reply arm(const s::A11yAudit &op, std::uint32_t) {
    auto nodes = zox_core::with_tree([](zox_core::TreeOps &t) { return t.a11y_nodes(); });
    if (op.id) {
        // Narrowing to one id must leave something to audit; otherwise a misspelt id would pass.
        // The failure is retryable because the element may still appear.
        std::erase_if(nodes, [&](const zox_core::A11yNode &n) { return n.id != *op.id; });
        if (nodes.empty())
            return Reply::fail("a11y_audit: no element " + in_quotes(*op.id), true);
    }
    std::vector<std::string> problems;
    for (const zox_core::A11yNode &n : nodes) {
        // Skips nodes known to be invisible. A node whose visibility is not reported is still
        // audited.
        if (n.native.visible == false)
            continue;
        if (n.native.identifier != n.id)
            problems.push_back(n.id + ": native identifier " + optional_text(n.native.identifier) +
                               " \u2260 " + in_quotes(n.id));
        const zox_spec::Role wanted = n.props.role;
        const zox_spec::Role shown = n.native.role.value_or(zox_spec::Role{});
        // Two headings are accepted as equal even if the roles differ in other details, such as
        // the level.
        const bool both_headings =
            wanted.kind == zox_spec::RoleKind::Heading && shown.kind == zox_spec::RoleKind::Heading;
        // Roles are compared when both sides have one; a role missing on either side is not a
        // problem.
        if (!wanted.is_none() && !shown.is_none() && !both_headings && !(wanted == shown))
            problems.push_back(n.id + ": role " + role_name(shown) + " \u2260 expected " + role_name(wanted));
        // The check depends on the declared label alone. If one is declared and the native side
        // has none, that is a problem and is shown as None. The value below follows the same rule.
        if (n.props.label && n.native.label != n.props.label)
            problems.push_back(n.id + ": label " + optional_text(n.native.label) + " \u2260 expected " +
                               in_quotes(*n.props.label));
        if (n.props.value && n.native.value != n.props.value)
            problems.push_back(n.id + ": value " + optional_text(n.native.value) + " \u2260 expected " +
                               in_quotes(*n.props.value));
    }
    if (!problems.empty())
        return Reply::fail("a11y_audit: " + joined(problems, "; "), false);
    return Reply::success();
}

} // namespace zox_script::arms
