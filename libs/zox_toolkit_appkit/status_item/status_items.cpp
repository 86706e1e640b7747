#include "zox_toolkit_appkit/status_item/status_items.h"

#include "zox_toolkit_appkit/toolbar/image_for.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_spec/value/node_id.h"

#include "platform/appkit/main_queue.h"

#include "zox_core/status/status.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::status_item {
namespace {

struct State {
    std::vector<Shown> items;
    std::optional<std::string> badge;
    Progress progress;
    std::vector<zox_spec::MenuItem> dock_menu;
    bool dock_visible = true;
};

State &state() {
    static State s;
    return s;
}

Shown *find(std::string_view id) {
    for (Shown &s : state().items)
        if (s.spec.id == id)
            return &s;
    return nullptr;
}

void configure(Shown &shown, const zox_spec::StatusItemSpec &spec) {
    bool image_changed = shown.configured == 0 || shown.spec.icon != spec.icon || shown.spec.image != spec.image ||
                         shown.spec.template_ != spec.template_;
    shown.spec = spec;
    shown.image = image_source(spec);
    if (shown.image != ImageSource::Icon)
        shown.icon.reset();
    else if (image_changed || !shown.icon)
        shown.icon = toolbar::image_for(*spec.icon, spec.tooltip);
    ++shown.configured;
}

} // namespace

ImageSource image_source(const zox_spec::StatusItemSpec &spec) {
    if (spec.image) {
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
    std::erase_if(s.items, [&](const Shown &shown) {
        return std::none_of(specs.begin(), specs.end(), [&](const auto &spec) { return spec.id == shown.spec.id; });
    });
    std::vector<Shown> ordered;
    for (const zox_spec::StatusItemSpec &spec : specs) {
        if (Shown *old = find(spec.id)) {
            Shown shown = *old;
            if (!(shown.spec == spec))
                configure(shown, spec);
            ordered.push_back(std::move(shown));
        } else if (std::none_of(ordered.begin(), ordered.end(), [&](const Shown &o) { return o.spec.id == spec.id; })) {
            Shown shown;
            configure(shown, spec);
            ordered.push_back(std::move(shown));
        }
    }
    s.items = std::move(ordered);
}

const std::vector<Shown> &shown() {
    return state().items;
}

void click(std::string_view id, bool menu_gesture) {
    Shown *shown = find(id);
    if (!shown || shown->spec.action == 0)
        return;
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
    if (!shown || shown->token == 0)
        return;
    std::uint64_t token = std::exchange(shown->token, 0);
    // Ended on the next turn: the core applies the held-back update then.
    platform::appkit::post_main([id = std::string(id), token] { zox_core::status::end_menu_tracking(id, token); });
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
    state().badge = badge_label(badge);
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
    double f = std::isnan(progress.fraction) ? 0.0 : std::clamp(progress.fraction, 0.0, 1.0);
    return {true, false, f};
}

void set_progress(const zox_spec::AppProgress &progress) {
    state().progress = progress_of(progress);
}

Progress progress() {
    return state().progress;
}

void set_dock_menu(const std::vector<zox_spec::MenuItem> &items) {
    state().dock_menu = items;
}

const std::vector<zox_spec::MenuItem> &dock_menu() {
    return state().dock_menu;
}

void set_dock_visible(bool visible) {
    state().dock_visible = visible;
}

bool dock_visible() {
    return state().dock_visible;
}

} // namespace zox_toolkit_appkit::status_item
