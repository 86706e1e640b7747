/*
 * Carries out one automation step against the element tree and answers with a reply. exec visits
 * the step's operation, passes it to arms::arm and adds id evidence and the animation flag to the
 * result. The lookup helpers hand back either their value or a finished failure Reply that a step
 * can return unchanged, and probe, visible and emit all start from find. The parsers at the end
 * turn step texts into typed values and work without the tree.
 */
#include "zox_script/exec/exec.h"

#include "zox_script/steps/arms.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/ids/id_catalog.h"
#include "zox_core/switches/switches.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"
#include "zox_spec/services/capture/capture.h"

#include "zox_process/encoding/base64.h"
#include "zox_process/text/debug_text.h"
#include "zox_process/text/hex.h"

namespace zox_script {

namespace s = zox_script_protocol::steps;
using zox_script_protocol::ids::EvidenceClass;

namespace {

template <class Op, class... Ops> constexpr bool is_one_of = (std::is_same_v<Op, Ops> || ...);

// The class follows from the operation's type at compile time, except for WebEval, which asserts
// only when it has a contains or text to compare with. A step without a class gets no evidence in
// exec.
template <class Op> std::optional<EvidenceClass> evidence_class(const Op &op) {
    if constexpr (is_one_of<Op, s::ScrollTo, s::Tap, s::Key, s::Drag, s::Hover, s::Pan, s::Pinch, s::Rotate,
                            s::Submit, s::Input, s::SetValue, s::Toggle, s::Select, s::Reorder, s::Expand,
                            s::TreeMove, s::DeleteRow, s::SwipeRow, s::ContextMenu, s::Menu, s::Toolbar,
                            s::Focus>)
        return EvidenceClass::Interaction;
    else if constexpr (is_one_of<Op, s::AssertVisible, s::AssertText, s::AssertValue, s::AssertFrame,
                                 s::AssertDisplayed, s::AssertNative, s::AssertFocused>)
        return EvidenceClass::Assertion;
    else if constexpr (std::is_same_v<Op, s::WebEval>)
        return op.contains || op.text ? EvidenceClass::Assertion : EvidenceClass::Observed;
    else if constexpr (std::is_same_v<Op, s::WaitFor>)
        return EvidenceClass::Observed;
    else if constexpr (is_one_of<Op, s::AssertMissing, s::AssertHidden>)
        return EvidenceClass::Negative;
    else
        return std::nullopt;
}

// For the three steps that may skip a missing element, whether it is there.
template <class Op> bool if_present_found(const Op &op) {
    // The discarded branch is not instantiated for other operations, so they need no if_present
    // member.
    if constexpr (is_one_of<Op, s::Tap, s::Select, s::ContextMenu>) {
        if (op.if_present)
            return zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id).has_value(); });
    }
    return true;
}

} // namespace

std::string in_quotes(std::string_view text) {
    return zox_process::text::debug_quoted(text);
}

std::expected<const zox_script_protocol::ids::IdCatalog *, std::string> id_catalog() {
    const auto &catalog = zox_core::element_id::id_catalog();
    if (!catalog)
        return std::unexpected(catalog.error());
    return &*catalog;
}

Reply exec(Step step, std::uint32_t capture_revision) {
    std::vector<std::string> references = step.element_references();
    return std::visit(
        [&](const auto &op) {
            const auto cls = evidence_class(op);
            // Asked before the step runs, because the step itself may remove the element, as a tap
            // that closes its own dialog would. A step that succeeded by skipping a missing
            // element thus earns no evidence.
            const bool found = if_present_found(op);
            Reply reply = arms::arm(op, capture_revision);
            if (found && reply.ok && !references.empty() && cls) {
                // Only the first reference is credited. A catalog error or an id that does not
                // resolve leaves the reply without evidence but does not fail the step.
                if (auto catalog = id_catalog()) {
                    if (auto declaration = (*catalog)->resolve(references.front()))
                        reply.id_evidence = {{(*declaration)->family, *cls}};
                }
            }
            reply.fast_animations = zox_core::testing::fast_animations();
            return reply;
        },
        step.value);
}

std::expected<zox_core::RNode, Reply> find(std::string_view id) {
    auto node = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(id); });
    if (!node)
        return std::unexpected(Reply::fail("no element " + in_quotes(id), true));
    return *node;
}

std::expected<zox_core::NodeProbe, Reply> probe(std::string_view id) {
    auto node = find(id);
    if (!node)
        return std::unexpected(node.error());
    auto probe = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_probe(*node); });
    // The node was found in a separate tree access, so it may no longer have a probe by now.
    if (!probe)
        return std::unexpected(Reply::fail("element vanished", true));
    return std::move(*probe);
}

std::expected<void, Reply> visible(std::string_view id) {
    auto node = find(id);
    if (!node)
        return std::unexpected(node.error());
    auto frame = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_frame(*node); });
    // Both sides must be above zero: a frame of 120 by 0 counts as not visible, and so does a
    // missing frame.
    if (frame && frame->width > 0.0 && frame->height > 0.0)
        return {};
    return std::unexpected(Reply::fail(in_quotes(id) + " has no visible frame", true));
}

zox_geometry::Point point_in(zox_core::RNode node, std::optional<std::array<double, 2>> at) {
    if (at)
        return {(*at)[0], (*at)[1]};
    auto frame = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_frame(node); });
    if (!frame)
        return {0.0, 0.0};
    // The frame's origin is left out because the point is relative to the node: 80 by 20 gives
    // (40, 10).
    return {frame->width / 2.0, frame->height / 2.0};
}

std::expected<void, Reply> emit(std::string_view id, zox_spec::Event event) {
    auto node = find(id);
    if (!node)
        return std::unexpected(node.error());
    // Queued first and flushed after, so the reactive updates have run before the caller looks at
    // the tree again. An unknown id returns earlier and queues nothing.
    zox_core::enqueue_event(node->node_id(), std::move(event));
    zox_reactive::flush_sync();
    return {};
}

std::expected<bool, Reply> absent_after_settling(std::string_view id) {
    // The flush comes first because pending updates may still add the element or start a
    // transition. Absence is reported only once the interface is idle; until then the caller gets
    // a failure, not an answer.
    zox_reactive::flush_sync();
    if (!zox_core::with_tree([](zox_core::TreeOps &t) { return t.app().ui_idle(); }))
        return std::unexpected(Reply::fail("ui transitions still settling", true));
    return !zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(id).has_value(); });
}

std::expected<void, Reply> hosts_settled() {
    if (zox_spec::capture::holds_settled())
        return {};
    Reply reply = Reply::fail("waiting for a host's pending frame", true);
    // Set on top of the ordinary failure to mark this wait as one to retry soon.
    reply.retry_soon = true;
    return std::unexpected(std::move(reply));
}

// Names are compared after lowering ASCII letters, unknown ones are ignored, and repeats change
// nothing because the bits are combined with OR. "Cmd" and "SHIFT" together give kPrimary and
// kShift.
zox_spec::Modifiers parse_modifiers(const std::vector<std::string> &names) {
    std::uint8_t bits = 0;
    for (const std::string &name : names) {
        std::string lower;
        for (char c : name)
            lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower == "shift")
            bits |= zox_spec::Modifiers::kShift;
        else if (lower == "cmd" || lower == "ctrl" || lower == "meta" || lower == "primary")
            bits |= zox_spec::Modifiers::kPrimary;
        else if (lower == "alt" || lower == "option")
            bits |= zox_spec::Modifiers::kAlt;
    }
    return zox_spec::Modifiers(bits);
}

std::optional<std::array<std::uint8_t, 3>> parse_hex_color(std::string_view text) {
    // Only the seven-character form is accepted, so "#fff" gives no colour. The length check also
    // keeps the indexing below within bounds.
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    auto digit = zox_process::text::hex_digit;
    std::array<std::uint8_t, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        int hi = digit(text[1 + 2 * i]);
        int lo = digit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Two digits make one channel: "#102030" gives 16, 32 and 48.
        rgb[i] = std::uint8_t(hi * 16 + lo);
    }
    return rgb;
}

std::optional<zox_spec::WidthClass> parse_width_class(std::string_view text) {
    using zox_spec::WidthClass;
    if (text == "compact")
        return WidthClass::Compact;
    if (text == "medium")
        return WidthClass::Medium;
    if (text == "expanded")
        return WidthClass::Expanded;
    if (text == "large")
        return WidthClass::Large;
    if (text == "extra-large")
        return WidthClass::ExtraLarge;
    return std::nullopt;
}

std::optional<zox_spec::HeightClass> parse_height_class(std::string_view text) {
    using zox_spec::HeightClass;
    if (text == "compact")
        return HeightClass::Compact;
    if (text == "medium")
        return HeightClass::Medium;
    if (text == "expanded")
        return HeightClass::Expanded;
    return std::nullopt;
}

std::vector<std::uint8_t> b64decode(std::string_view text) {
    auto bytes = zox_process::base64::decode(text);
    // Malformed text and empty text give the same empty result, so a caller cannot tell them
    // apart.
    if (!bytes)
        return {};
    return std::move(*bytes);
}

std::string b64encode(std::span<const std::uint8_t> bytes) {
    return zox_process::base64::encode(bytes);
}

} // namespace zox_script
