// Arms that check what the interface shows.
#include "zox_script/steps/arms.h"

#include "zox_core/tree/tree_access.h"

#include "zox_localization/locale/tags.h"

namespace zox_script::arms {

Reply arm(const s::AssertVisible &op, std::uint32_t) {
    if (auto shown = visible(op.id); !shown)
        return shown.error();
    return Reply::success();
}

Reply arm(const s::AssertMissing &op, std::uint32_t) {
    if (zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id).has_value(); }))
        return Reply::fail("element " + in_quotes(op.id) + " is present", true);
    return Reply::success();
}

Reply arm(const s::AssertHidden &op, std::uint32_t) {
    auto node = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.find_by_id(op.id); });
    if (!node)
        return Reply::success();
    auto frame = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_frame(*node); });
    const bool by_size = !frame || std::min(frame->width, frame->height) <= 0.0;
    auto native = zox_core::with_tree([&](zox_core::TreeOps &t) { return t.read_native(*node); });
    if (by_size || (native && native->visible == false))
        return Reply::success();
    return Reply::fail("element " + in_quotes(op.id) + " is shown", true);
}

Reply arm(const s::AssertText &op, std::uint32_t) {
    auto p = probe(op.id);
    if (!p)
        return p.error();
    std::string found = zox_localization::strip_isolates(p->value);
    std::string expected = zox_localization::strip_isolates(op.key ? format_key(*op.key, op.args) : op.text.value_or(""));
    if (found == expected)
        return Reply::success();
    return Reply::fail(in_quotes(op.id) + ": expected " + in_quotes(expected) + ", found " + in_quotes(found), true);
}

} // namespace zox_script::arms
