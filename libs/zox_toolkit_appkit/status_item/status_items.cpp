/*
 * Keeps status items, badge, progress and Dock menu in one State and pushes changes to the tray
 * and the launcher entry. set_items reconciles the list by id; configure takes in a changed spec,
 * chooses its image and has serve publish it through a TrayItem. The tray calls back by id into
 * click, menu_opened and menu_closed, and chosen actions leave as MenuAction events on the
 * application node. Badge and progress travel in the same launcher entry, so a change to either
 * sends both.
 */
#include "zox_toolkit_appkit/status_item/status_items.h"

#include "zox_toolkit_appkit/toolbar/image_for.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_spec/value/node_id.h"

#include "platform/appkit/application.h"
#include "platform/appkit/main_queue.h"
#include "platform/graphics/codecs.h"

#include "zox_core/status/status.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::status_item {
namespace pa = platform::appkit;

namespace {

struct State {
    std::vector<Shown> items;
    bool holding = false; // the application is held while items exist
    // The launcher entry is computed from the spec; the label in badge is only for reading back.
    zox_spec::AppBadge badge_spec;
    std::optional<std::string> badge;
    Progress progress;
    std::vector<zox_spec::MenuItem> dock_menu;
    bool dock_visible = true;
};

// One instance for the whole process, built on first use. Nothing here locks it.
State &state() {
    static State s;
    return s;
}

// The pointer goes into State::items, so it must not be kept across set_items, which replaces that
// vector.
Shown *find(std::string_view id) {
    for (Shown &s : state().items)
        if (s.spec.id == id)
            return &s;
    return nullptr;
}

std::vector<pa::TrayMenuEntry> tray_menu(const std::vector<zox_spec::MenuItem> &items) {
    using K = zox_spec::MenuItem::Kind;
    std::vector<pa::TrayMenuEntry> out;
    for (const zox_spec::MenuItem &item : items) {
        pa::TrayMenuEntry e;
        e.title = item.title;
        e.action = item.action;
        e.checked = item.checked;
        switch (item.kind) {
        case K::Action:
            e.kind = pa::TrayMenuEntry::Kind::Action;
            e.enabled = item.enabled && item.action != 0; // as the popped menus show them
            break;
        case K::Submenu:
            e.kind = pa::TrayMenuEntry::Kind::Submenu;
            e.enabled = item.enabled;
            // Submenus convert by recursion, so any depth of nesting carries over.
            e.children = tray_menu(item.children);
            break;
        case K::Separator:
            e.kind = pa::TrayMenuEntry::Kind::Separator;
            break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Called back from the bus, by id: the item may have gone since.
pa::TrayItemHooks hooks_for(const std::string &id) {
    // The hooks capture the id by value, not the Shown: reconciling copies and replaces Shown
    // objects while the same TrayItem lives on.
    pa::TrayItemHooks h;
    h.activate = [id] { click(id, false); };
    h.context_menu = [id] { click(id, true); };
    h.chosen = [](std::uint64_t action) {
        emit(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{action});
    };
    h.menu_opened = [id] { menu_opened(id); };
    h.menu_closed = [id] { menu_closed(id); };
    return h;
}

// The TrayItem is created once and then kept; later calls compare states first, so an unchanged
// one sends no update.
void serve(Shown &shown) {
    pa::TrayItemState tray = tray_state(shown);
    if (!shown.tray)
        shown.tray = std::make_shared<pa::TrayItem>(std::move(tray), hooks_for(shown.spec.id));
    else if (!(shown.tray->state() == tray))
        shown.tray->update(std::move(tray));
}

// The holding flag pairs each app_hold with one app_release, however often the list changes. If no
// application exists yet, holding stays false and the next set_items tries again.
void hold_while_shown(State &s) {
    bool any = !s.items.empty();
    if (any && !s.holding && pa::app_exists()) {
        pa::app_hold();
        s.holding = true;
    } else if (!any && s.holding) {
        pa::app_release();
        s.holding = false;
    }
}

void send_launcher_entry() {
    const State &s = state();
    pa::launcher_entry_set(launcher_entry(s.badge_spec, s.progress));
}

void configure(Shown &shown, const zox_spec::StatusItemSpec &spec) {
    // Compared before the spec is overwritten below; afterwards old and new would always be equal
    // and a changed icon would keep its former image.
    bool image_changed = shown.configured == 0 || shown.spec.icon != spec.icon ||
                         shown.spec.image != spec.image || shown.spec.template_ != spec.template_;
    shown.spec = spec;
    shown.image = image_source(spec);
    // A bitmap, or no image at all, drops the icon, since tray_state would otherwise still publish
    // it. ImageSource::Icon implies that spec.icon is set, which the dereference below relies on.
    if (shown.image != ImageSource::Icon)
        shown.icon.reset();
    else if (image_changed || !shown.icon)
        shown.icon = toolbar::image_for(*spec.icon, spec.tooltip);
    ++shown.configured;
    serve(shown);
}

} // namespace

ImageSource image_source(const zox_spec::StatusItemSpec &spec) {
    if (spec.image) {
        // An 18 x 18 bitmap needs 18 * 18 * 4 = 1296 bytes. With 1295, a zero side or a scale that
        // is not finite and positive, the icon is used, or None without one.
        const zox_spec::StatusImage &img = *spec.image;
        // 64-bit: 32-bit sides multiplied in 32 bits wrap and pass a short buffer.
        std::uint64_t want = std::uint64_t(img.width) * std::uint64_t(img.height) * 4u;
        if (img.width > 0 && img.height > 0 && std::isfinite(img.scale) && img.scale > 0 &&
            img.bytes.size() == want)
            return ImageSource::Bitmap;
    }
    return spec.icon ? ImageSource::Icon : ImageSource::None;
}

void set_items(const std::vector<zox_spec::StatusItemSpec> &specs) {
    State &s = state();
    // Items whose id is no longer listed go first, and with them their reference to the TrayItem.
    std::erase_if(s.items, [&](const Shown &shown) {
        return std::none_of(specs.begin(), specs.end(),
                            [&](const auto &spec) { return spec.id == shown.spec.id; });
    });
    // Rebuilt in the order of specs, so a pure reordering moves items without configuring them
    // again.
    std::vector<Shown> ordered;
    for (const zox_spec::StatusItemSpec &spec : specs) {
        if (Shown *old = find(spec.id)) {
            // The copy carries over the tray pointer, the icon, the configured count and an open
            // menu's token, so a kept item is not registered anew and menu_closed can still end
            // its tracking.
            Shown shown = *old;
            if (!(shown.spec == spec))
                configure(shown, spec);
            ordered.push_back(std::move(shown));
        } else if (std::none_of(ordered.begin(), ordered.end(),
                                [&](const Shown &o) { return o.spec.id == spec.id; })) {
            Shown shown;
            configure(shown, spec);
            ordered.push_back(std::move(shown));
        }
    }
    s.items = std::move(ordered);
    // Must follow the assignment: whether to hold is read from the new items.
    hold_while_shown(s);
}

// Built from the Shown alone. shown.image must come from image_source for this same spec, because
// the bitmap branch dereferences spec.image without a test.
pa::TrayItemState tray_state(const Shown &shown) {
    const zox_spec::StatusItemSpec &spec = shown.spec;
    pa::TrayItemState t;
    t.id = spec.id;
    t.title = spec.title;
    t.tooltip = spec.tooltip;
    // Without an action the item is nothing but its menu; click ignores such items too.
    t.is_menu = spec.action == 0;
    t.menu = tray_menu(spec.menu);
    // Hosts show pixels as they are: a template image is not tinted.
    if (shown.image == ImageSource::Bitmap) {
        t.width = spec.image->width;
        t.height = spec.image->height;
        t.rgba = spec.image->bytes;
    } else if (shown.icon && !shown.icon->icon_name.empty()) {
        t.icon_name = shown.icon->icon_name;
    } else if (shown.icon && !shown.icon->file.empty()) {
        // A host in another process may not read our files: the pixels go instead.
        namespace pg = platform::graphics;
        // If the file does not load, the state goes out without pixels but keeps its title,
        // tooltip and menu.
        if (std::optional<pg::BitmapRef> loaded = pg::load_file(shown.icon->file)) {
            const pg::Bitmap *bitmap = loaded->get();
            t.width = std::uint32_t(bitmap->width());
            t.height = std::uint32_t(bitmap->height());
            // Widened to size_t before multiplying, so large sides do not wrap in 32 bits. The
            // loop fills exactly this much: row by row from y 0, four bytes a pixel in the order
            // r, g, b, a.
            t.rgba.reserve(std::size_t(t.width) * t.height * 4u);
            for (int y = 0; y < bitmap->height(); ++y)
                for (int x = 0; x < bitmap->width(); ++x) {
                    pg::Rgba8 p = bitmap->pixel(x, y);
                    t.rgba.insert(t.rgba.end(), {p.r, p.g, p.b, p.a});
                }
        }
    }
    return t;
}

std::optional<zox_spec::Support> support(zox_spec::Cap cap) {
    using zox_spec::Support;
    switch (cap) {
    case zox_spec::Cap::StatusItem:
        // Asked anew on each call, so the answer follows a watcher that starts or stops during the
        // session.
        return pa::tray_watcher_present() ? Support::Native : Support::Unsupported;
    case zox_spec::Cap::AppBadgeCount:
    case zox_spec::Cap::AppProgress:
    case zox_spec::Cap::DockMenu: // the launcher entry's quicklist
        return pa::launcher_entry_available() ? Support::Native : Support::Unsupported;
    default:
        return std::nullopt;
    }
}

const std::vector<Shown> &shown() {
    return state().items;
}

void click(std::string_view id, bool menu_gesture) {
    Shown *shown = find(id);
    if (!shown || shown->spec.action == 0)
        return;
    // The gesture opens and closes tracking in one go: it begins here, and menu_closed posts its
    // end to the main queue. The item's action is not run.
    if (menu_gesture) {
        menu_opened(id);
        menu_closed(id);
        return;
    }
    emit(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{shown->spec.action});
}

void menu_opened(std::string_view id) {
    if (Shown *shown = find(id))
        shown->token = zox_core::status::begin_menu_tracking(id);
}

void menu_closed(std::string_view id) {
    Shown *shown = find(id);
    // Token 0 means no tracking is open, so a close without an open, or a second close, does
    // nothing.
    if (!shown || shown->token == 0)
        return;
    // Cleared before posting, so one token is ended once. The posted lambda owns a string copy of
    // the id because the caller's view may be gone when it runs.
    std::uint64_t token = std::exchange(shown->token, 0);
    // Ended on the next turn: the core applies the held-back update then.
    platform::appkit::post_main(
        [id = std::string(id), token] { zox_core::status::end_menu_tracking(id, token); });
}

std::optional<std::string> badge_label(const zox_spec::AppBadge &badge) {
    using K = zox_spec::AppBadge::Kind;
    switch (badge.kind) {
    case K::None:
        return std::nullopt;
    case K::Count:
        return badge.count == 0 ? std::nullopt : std::optional(std::to_string(badge.count));
    case K::Text:
        return badge.text.empty() ? std::nullopt : std::optional(badge.text);
    case K::Dot:
        return "•";
    }
    return std::nullopt;
}

void set_badge(const zox_spec::AppBadge &badge) {
    // Stored first: send_launcher_entry takes no arguments and reads the badge and progress back
    // from State.
    state().badge_spec = badge;
    state().badge = badge_label(badge);
    send_launcher_entry();
}

std::optional<std::string> badge() {
    return state().badge;
}

Progress progress_of(const zox_spec::AppProgress &progress) {
    using K = zox_spec::AppProgress::Kind;
    if (progress.kind == K::None)
        return {};
    if (progress.kind == K::Indeterminate)
        return {true, true, 0.0};
    // std::clamp hands a NaN back unchanged, hence the separate test. 1.7 becomes 1.0, -0.2
    // becomes 0.0 and NaN becomes 0.0.
    double f = std::isnan(progress.fraction) ? 0.0 : std::clamp(progress.fraction, 0.0, 1.0);
    return {true, false, f};
}

void set_progress(const zox_spec::AppProgress &progress) {
    state().progress = progress_of(progress);
    send_launcher_entry();
}

// A Count badge of 3 with progress 0.25 sets both values and both visible flags. A Text badge with
// an indeterminate progress sets none of them, leaving the entry at its defaults.
pa::LauncherEntry launcher_entry(const zox_spec::AppBadge &badge, const Progress &progress) {
    pa::LauncherEntry e;
    if (badge.kind == zox_spec::AppBadge::Kind::Count && badge.count != 0) {
        e.count = std::int64_t(badge.count);
        e.count_visible = true;
    }
    if (progress.shown && !progress.indeterminate) {
        e.progress = progress.fraction;
        e.progress_visible = true;
    }
    return e;
}

Progress progress() {
    return state().progress;
}

void set_dock_menu(const std::vector<zox_spec::MenuItem> &items) {
    state().dock_menu = items;
    // Docks show it as the launcher entry's quicklist.
    pa::launcher_entry_set_quicklist(tray_menu(items), [](std::uint64_t action) {
        emit(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{action});
    });
}

const std::vector<zox_spec::MenuItem> &dock_menu() {
    return state().dock_menu;
}

// Only recorded for dock_visible to return; nothing is sent to a dock.
void set_dock_visible(bool visible) {
    state().dock_visible = visible;
}

bool dock_visible() {
    return state().dock_visible;
}

} // namespace zox_toolkit_appkit::status_item
