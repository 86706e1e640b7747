/*
 * Maps a pair of piece kind and operation name to a handler, and runs the handler for a given node
 * by looking up the node's kind first. Handlers are moved or copied out of the table before they
 * are released or called, so neither happens while the table is borrowed.
 */
#include "zox_core/piece_ops/piece_ops.h"

#include "zox_core/tree/tree_access.h"

namespace zox_core::piece_ops {

void register_piece_operation(std::string_view kind, std::string_view name, Handler handler) {
    Handler previous;
    tls().piece_ops->handlers.with_mut([&](auto &map) {
        Handler &slot = map[{kind, name}];
        previous = std::move(slot);
        slot = std::move(handler);
    });
    // The replaced handler goes outside the borrow: its captures may register again.
    previous.reset();
}

bool piece_operation(RNode node, std::string_view name, std::string argument, Reply reply) {
    std::optional<std::string_view> kind = with_tree([&](TreeOps &tree) { return tree.node_kind(node); });
    if (!kind)
        return false;
    // The copied shared pointer keeps the handler alive if it replaces its own registration while
    // running.
    Handler handler = tls().piece_ops->handlers.with([&](const auto &map) -> Handler {
        auto found = map.find({*kind, name});
        return found == map.end() ? nullptr : found->second;
    });
    if (!handler)
        return false;
    (*handler)(node, std::move(argument), std::move(reply));
    return true;
}

} // namespace zox_core::piece_ops
