#include "zox_toolkit_appkit/views/cover.h"

#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/color/color.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/container.h"
#include "zox_toolkit_appkit/views/emit.h"
#include "zox_toolkit_appkit/views/sheet.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/modal_layer.h"
#include "platform/appkit/window.h"

#include "zox_process/core/borrow_cell.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace zox_toolkit_appkit::views {
namespace pa = platform::appkit;

namespace {

struct CoverState {
    zox_spec::CoverProps props;
    pa::Widget *cover = nullptr;
    bool overlay_shown = false;
    std::optional<zox_spec::Ink> fill; // the shown overlay's
    pa::Widget *sheet = nullptr;       // the presented sheet window
};

SideTable<std::shared_ptr<CoverState>> &covers() {
    thread_local SideTable<std::shared_ptr<CoverState>> table = SideTable<std::shared_ptr<CoverState>>::build(
        std::make_shared<const SideTable<std::shared_ptr<CoverState>>::Teardown>(
            [](std::shared_ptr<CoverState> s) {
                if (s && s->cover)
                    pa::modal_layer_release(s->cover);
                if (s && s->sheet)
                    pa::window_destroy(s->sheet);
            }));
    return table;
}

std::shared_ptr<CoverState> state_of(pa::Widget *cover) {
    return covers().get(key_of(view_of(cover))).value_or(nullptr);
}

// Overlays shown now, whose fill follows the appearance.
struct ShownOverlays {
    std::unordered_set<Key> keys;
};

std::unordered_set<Key> &shown_overlays() {
    return zox_process::thread_root<ShownOverlays>(
               "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down")
        .keys;
}

void paint_overlay(pa::Widget *cover, const CoverState &state) {
    // Without a fill of its own it takes the window's background.
    zox_spec::Ink ink = state.fill.value_or(zox_spec::Ink::system(zox_spec::SystemColor::Background));
    pa::Surface page;
    page.fill = rgba(color::color_in(ink, color::dark_mode()));
    pa::flipped_set_surface(cover, page);
}

void dismiss(pa::Widget *cover, CoverState &state) {
    if (!state.sheet)
        return;
    pa::Widget *sheet = std::exchange(state.sheet, nullptr);
    pa::window_set_content(sheet, nullptr);
    pa::window_destroy(sheet);
    pa::set_visible(cover, false);
}

} // namespace

pa::Widget *make_cover(const zox_spec::CoverProps *props) {
    pa::Widget *cover = pa::flipped_new();
    pa::set_visible(cover, false);
    auto state = std::make_shared<CoverState>();
    state->cover = cover;
    if (props)
        state->props = *props;
    covers().insert(key_of(view_of(cover)), state);
    return cover;
}

void present_cover(pa::Widget *cover, pa::Widget *main_window, bool presented,
                   const std::optional<zox_spec::Ink> &fill) {
    auto state = state_of(cover);
    if (!state)
        return;
    if (!presented) {
        state->overlay_shown = false;
        shown_overlays().erase(key_of(view_of(cover)));
        pa::modal_layer_release(cover);
        dismiss(cover, *state);
        pa::set_visible(cover, false);
        // The core tears the cover's window down once it hears the cover went.
        emit_for(cover, zox_spec::Event::CoverClosed{});
        return;
    }
    if (!state->props.as_sheet()) {
        // Over everything the window's content shows, at its full size.
        if (pa::Widget *top = pa::outermost_flipped(cover)) {
            if (pa::holding_flipped(cover) != top) {
                pa::flipped_detach(cover);
                pa::flipped_append(top, cover);
            } else {
                pa::flipped_move_last(top, cover);
            }
            pa::set_child_fills(cover, true);
        }
    }
    pa::set_visible(cover, true);
    if (!state->props.as_sheet()) {
        // An overlay fills the content as its frame says: no title inset to
        // leave. It hides the page.
        state->overlay_shown = true;
        state->fill = fill;
        shown_overlays().insert(key_of(view_of(cover)));
        paint_overlay(cover, *state);
        // The page beneath is out of reach while it shows; Escape goes back as
        // from a sheet.
        pa::modal_layer_hold(cover, [cover] {
            if (state_of(cover))
                emit_for(cover, zox_spec::Event::Back{false});
        });
        return;
    }
    if (!main_window || state->sheet)
        return;
    auto [w, h] = pa::window_default_size(main_window);
    zox_geometry::Size size = sheet_size(w, h, state->props.half_height, state->props.large);
    pa::detach(cover);
    state->sheet = pa::sheet_new(main_window, cover, int(std::lround(size.width)),
                                 int(std::lround(size.height)), [cover] {
                                     // Escape asks the core to go back; its dismissal closes the sheet.
                                     if (state_of(cover))
                                         emit_for(cover, zox_spec::Event::Back{false});
                                 });
    pa::window_present(state->sheet);
}

void refresh_cover_fills() {
    for (Key k : std::vector<Key>(shown_overlays().begin(), shown_overlays().end())) {
        auto state = covers().get(k).value_or(nullptr);
        if (!state || !state->overlay_shown) {
            shown_overlays().erase(k);
            continue;
        }
        paint_overlay(state->cover, *state);
    }
}

void cover_removed(pa::Widget *cover) {
    // Shown over the window's content it left the parent the core knows.
    if (auto state = state_of(cover); state && !state->sheet) {
        pa::modal_layer_release(cover);
        pa::flipped_detach(cover);
    }
}

pa::Widget *cover_sheet(pa::Widget *cover) {
    auto state = state_of(cover);
    return state ? state->sheet : nullptr;
}

} // namespace zox_toolkit_appkit::views
