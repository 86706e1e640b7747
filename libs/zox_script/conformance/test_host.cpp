/*
 * Builds the active conformance case's page under a parent node and swaps it whenever the
 * installed hook is called. The hook removes the subtree it showed last, builds a new one if a
 * case is active, and then brings the layout up to date.
 */
#include "zox_script/conformance/test_host.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/conformance/conformance.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_props.h"

#include <memory>
#include <optional>

namespace zox {

namespace C = zox_core::conformance;

namespace testing {

namespace {

zox_core::RNode empty_label(zox_core::RNode parent) {
    return zox_core::BuildCx(parent).leaf("zox.label", zox_spec::LabelProps{});
}

} // namespace

zox_core::RNode build_guarded_page(zox_core::RNode parent) {
    try {
        std::optional<C::Case> running = C::active();
        if (running)
            if (std::optional<zox_core::AnyPiece> page = running->build_page())
                return std::move(*page).build(zox_core::BuildCx(parent));
    } catch (...) {
        // After noting the message, control falls through to the empty label, so the caller still
        // gets a node.
        C::note_page_panic(C::panic_message(std::current_exception()));
    }
    return empty_label(parent);
}

} // namespace testing

void test_host(zox_core::RNode parent) {
    // Held by the hook's closure because it must outlive this call: it remembers which subtree the
    // next call has to remove.
    auto shown = std::make_shared<std::optional<zox_core::RNode>>();
    C::set_host(std::make_shared<const std::function<void()>>([parent, shown] {
        if (*shown)
            zox_core::with_tree([&](zox_core::TreeOps &t) { t.remove_subtree(**shown); });
        shown->reset();
        if (C::active())
            *shown = testing::build_guarded_page(parent);
        zox_core::with_tree([](zox_core::TreeOps &t) { t.layout_if_needed(); });
    }));
}

} // namespace zox
