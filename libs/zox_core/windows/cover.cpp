// Covers: windows shown over the primary window when the toolkit cannot open
// them separately.
#include "zox_core/windows/windows_group.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/build/build_cx.h"
#include "zox_core/layout/overlay_layouts.h"
#include "zox_core/modal_sheet/modal_sheet.h"
#include "zox_core/toolbar/toolbar.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/post/posters.h"

namespace zox_core::windows {

using zox_geometry::Size;
using zox_spec::CoverPatch;
using zox_spec::Event;

namespace {

// Marking the layout dirty first makes layout_if_needed do a pass even if nothing else asked for
// one.
void lay_out(TreeOps &tree) {
    tree.mark_layout_dirty();
    tree.layout_if_needed();
}

// Drives a cover through resizing and its two-step dismissal. Back sets the flag and asks the
// toolkit to play the closing; CoverClosed then tears the window down. The flag is shared with the
// window's record, where revive_if_dismissing can clear it between the two steps.
void on_cover_event(const layout::SharedCell<std::optional<Size>> &size, RNode cover,
                    const std::shared_ptr<bool> &dismissing, const Event &event) {
    if (auto *r = event.get_if<Event::Resized>()) {
        Size now = r->size;
        // A repeated report of the same size stops here and costs no relayout.
        bool same = size->with([&](const std::optional<Size> &s) { return s && *s == now; });
        if (same)
            return;
        size->with_mut([&](std::optional<Size> &s) { s = now; });
        // The event may arrive inside the tree's own pump: then the relayout waits.
        run_posted_or_defer([cover, now] {
            with_tree([&](TreeOps &tree) {
                tree.set_root_size(cover, now.width, now.height);
                lay_out(tree);
            });
        });
    } else if (event.get_if<Event::Back>()) {
        // A second Back during the closing is ignored, so the closing patch is sent once per
        // dismissal.
        if (*dismissing)
            return;
        *dismissing = true;
        run_posted_or_defer([cover] {
            with_tree([&](TreeOps &tree) {
                tree.patch(cover, std::any(CoverPatch{CoverPatch::Closing{}}), false);
            });
        });
    } else if (event.get_if<Event::CoverClosed>()) {
        // If the cover was revived meanwhile, the flag is false and the window stays. The teardown
        // is posted, so the cover is not destroyed inside its own event handler.
        if (*dismissing)
            zox_reactive::on_main([cover] { teardown(cover); });
    }
}

} // namespace

// Builds the window as a node of the primary window, with its own layout root. The order matters:
// the record and the event handler exist before the content is built, and the cover is presented
// after it.
WindowHandle open_as_cover(std::optional<std::string> key, bool auxiliary, zox_reactive::Scope scope,
                           OnceBuilder content) {
    // Shared between the layout and the event handler: a resize writes the size that the layout
    // was given. It is empty until the first resize.
    auto size = std::make_shared<zox_process::BorrowCell<std::optional<Size>>>();
    RNode primary = with_tree([](TreeOps &tree) { return tree.root_node(); });
    bool sheet = false;
    bool composed = false;
    if (auxiliary) {
        // Only an auxiliary window whose primary has a known width class above 0 becomes a sheet.
        // If the toolkit has no cover sheet of its own, the sheet is composed here around the
        // content.
        std::optional<zox_spec::SizeClass> cls = ambient::window_size_class_untracked(primary);
        if (cls && static_cast<int>(cls->width) > 0) {
            sheet = true;
            composed = capability(zox_spec::cap_ordinal(zox_spec::Cap::CoverSheet)) ==
                       zox_spec::Support::Unsupported;
        }
    }
    RNode cover = scope.enter([&] {
        return BuildCx(primary).native("zox.cover", std::any(zox_spec::CoverProps{.sheet = sheet}),
                                       std::make_shared<layout::CoverLayout>(size), {}, true);
    });
    with_tree([&](TreeOps &tree) { tree.add_extra_layout_root(cover, 0, 0); });
    auto dismissing = std::make_shared<bool>(false);
    // The record gets the same flag pointer as the handler below; two separate flags would break
    // reviving.
    register_(cover, std::move(key), auxiliary ? 1 : 0, auxiliary, scope, CoverTier{cover, dismissing});
    auto handler = std::make_shared<const std::function<void(const Event &)>>(
        [size, cover, dismissing](const Event &event) { on_cover_event(size, cover, dismissing, event); });
    with_tree([&](TreeOps &tree) { tree.on_event(cover, handler); });
    scope.enter([&] {
        toolbar::with_window(cover, [&] {
            AnyPiece piece = content();
            if (composed)
                modal_sheet::ComposedSheet{std::move(piece)}.build(BuildCx(cover));
            else
                std::move(piece).build(BuildCx(cover));
        });
    });
    CoverPatch present{CoverPatch::Presentation{
        false, composed ? std::optional(zox_spec::Ink(zox_geometry::Color{})) : std::nullopt}};
    with_tree([&](TreeOps &tree) {
        tree.patch(cover, std::any(present), false);
        // The content was added after the cover node was made, so the cover is measured again
        // before the layout pass.
        tree.mark_needs_measure(cover);
        lay_out(tree);
    });
    bump_focus_revision();
    return WindowHandle(cover);
}

} // namespace zox_core::windows
