/*
 * Builds and updates buttons, keeping each one's style, image, selected state and menu builder in
 * side tables under the view's key. make_button applies the props and connects the signals;
 * update_button applies one change at a time, mostly through the same functions. The signal
 * handlers read the tables when they run, so they see the latest style, selection and menu rather
 * than the values the button was built with.
 */
#include "zox_toolkit_appkit/buttons/button.h"

#include "zox_toolkit_appkit/color/color.h"
#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/window.h"

#include "zox_spec/dialog/button_style.h"
#include "zox_spec/symbol/symbol.h"

#include <cmath>
#include <cstdio>

namespace zox_toolkit_appkit::buttons {
namespace pa = platform::appkit;

namespace {

// Takes channels as fractions of 1 and rounds them to bytes: 0.5 * 255 = 127.5 becomes 128.
std::string css_color(const zox_geometry::Color &c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)), c.a);
    return buf;
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

} // namespace

std::pair<double, double> fit_icon(double width, double height) {
    double larger = std::max(width, height);
    // Negated so that a NaN maximum, as well as zero or less, returns here before the division.
    // Otherwise 40 by 10 becomes 20 by 5, and 16 by 16 grows to 20 by 20.
    if (!(larger > 0))
        return {width, height};
    return {width * 20 / larger, height * 20 / larger};
}

std::string icon_name(const zox_spec::Icon &icon) {
    if (const auto *symbol = icon.symbol())
        return images::symbol_icon_name(*symbol);
    return images::vector_icon_name(icon.vector_image()->name);
}

void apply_button_style(pa::Widget *button, const zox_spec::ButtonStyle &style) {
    using Kind = zox_spec::ButtonStyle::Kind;
    pa::button_set_flat(button, style.kind == Kind::Borderless);
    if (style.kind == Kind::DefaultAction) {
        pa::add_css_class(button, "suggested-action");
        if (pa::Widget *window = pa::window_of(button))
            pa::window_set_default(window, button);
    } else {
        pa::remove_css_class(button, "suggested-action");
        // Gives up the window's default only when this button holds it, so restyling one button
        // leaves another's default role alone.
        if (pa::Widget *window = pa::window_of(button); window && pa::window_default(window) == button)
            pa::window_set_default(window, nullptr);
    }
    if (style.kind == Kind::Tinted) {
        zox_geometry::Color tint = style.tint.resolved();
        zox_geometry::Color on = zox_spec::ButtonStyleSpec::on_tint(tint);
        pa::set_own_css(button, "button { background: " + css_color(tint) +
                                    "; background-image: none; color: " + css_color(on) +
                                    "; border-radius: 6px; }");
        color::track_tinted(button);
    } else {
        pa::set_own_css(button, "");
    }
    // Recorded for the notify::root handler, which needs the style once the button gets a window.
    tables().button_styles.insert(key(button), style);
}

void apply_button_content(pa::Widget *button, const std::string &title,
                          const std::optional<zox_spec::Icon> &icon, bool icon_only,
                          std::pair<double, double> icon_size) {
    std::optional<ButtonImage> image;
    if (icon) {
        auto [w, h] = fit_icon(icon_size.first, icon_size.second);
        image = ButtonImage{icon_name(*icon), int(std::lround(w)), int(std::lround(h))};
    }
    if (image)
        tables().button_images.insert(key(button), *image);
    else
        tables().button_images.remove(key(button));
    pa::button_set_title(button, title);
    if (image)
        pa::button_set_icon(button, image->icon_name, image->width, image->height, icon_only);
    else
        pa::button_set_icon(button, std::nullopt, 0, 0, false);
    if (!tables().app_labeled.contains(key(button)))
        pa::set_accessible_label(button, title);
    // An icon-only button does not show its title, so the tooltip carries it; in the other cases
    // the tooltip is cleared.
    pa::set_tooltip(button, image && icon_only ? title : "");
}

void set_button_selected(pa::Widget *button, bool selected) {
    tables().button_selected.insert(key(button), selected);
    pa::button_set_checked(button, selected);
}

void clicked(pa::Widget *button) {
    Key k = key(button);
    // The builder runs at each click, so the menu is built afresh; no Tap is sent in that case.
    if (auto builder = tables().button_menus.get(k); builder && *builder) {
        menus::pop_menu(button, (**builder)({0, 0}), std::nullopt);
        return;
    }
    emit_for(button, zox_spec::Event::Tap{});
    // Read after the event, so a selection recorded while Tap was being handled is the one
    // restored. Without an entry the checked state is left alone.
    if (auto selected = tables().button_selected.get(k))
        pa::button_set_checked(button, *selected);
}

pa::Widget *make_button(zox_spec::NodeId node, const zox_spec::ButtonProps &props) {
    pa::Widget *button = pa::button_new();
    tables().targets.insert(key(button), node);
    pa::connect(button, "clicked", [button] { clicked(button); });
    // A tint makes the style the tinted one.
    zox_spec::ButtonStyle style = props.style;
    if (props.tint)
        style = {zox_spec::ButtonStyle::Kind::Tinted, *props.tint};
    apply_button_style(button, style);
    // The content's title wins over props.title. An icon without a content title counts as
    // icon-only even when props.title is set, and that title then serves as the tooltip.
    const std::string &title = props.content.title.empty() ? props.title : props.content.title;
    apply_button_content(button, title, props.content.icon,
                         props.content.icon && props.content.title.empty());
    pa::set_sensitive(button, props.enabled);
    if (props.selected)
        set_button_selected(button, true);
    // The default action needs the window, which the button only has once shown.
    pa::connect(button, "notify::root", [button] {
        // Looks the style up now rather than when connected, so a later restyle counts. The signal
        // also fires on removal, when there may be no window.
        if (auto style = tables().button_styles.get(key(button));
            style && style->kind == zox_spec::ButtonStyle::Kind::DefaultAction)
            if (pa::Widget *window = pa::window_of(button))
                pa::window_set_default(window, button);
    });
    // GTK forgets a removed default widget only on its next frame: a button
    // released before then would stay the window's default after it is gone.
    pa::connect(button, "unrealize", [button] {
        if (pa::Widget *window = pa::window_of(button); window && pa::window_default(window) == button)
            pa::window_set_default(window, nullptr);
    });
    return button;
}

void update_button(pa::Widget *button, const zox_spec::ButtonPatch &patch) {
    pa::Quiet quiet(button);
    std::visit(
        [&](const auto &change) {
            using T = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<T, zox_spec::ButtonPatch::Content>) {
                // An empty new title keeps the one the button has, yet still makes a given icon
                // stand alone.
                apply_button_content(
                    button, change.content.title.empty() ? pa::button_title(button) : change.content.title,
                    change.content.icon, change.content.icon && change.content.title.empty());
            } else if constexpr (std::is_same_v<T, zox_spec::ButtonPatch::Title>) {
                pa::button_set_title(button, change.title);
                if (!tables().app_labeled.contains(key(button)))
                    pa::set_accessible_label(button, change.title);
            } else if constexpr (std::is_same_v<T, zox_spec::ButtonPatch::Tint>) {
                // Replaces the whole style, so a default-action button that gets a tint stops
                // being the window's default.
                apply_button_style(button, {zox_spec::ButtonStyle::Kind::Tinted, change.tint});
            } else if constexpr (std::is_same_v<T, zox_spec::ButtonPatch::Enabled>) {
                pa::set_sensitive(button, change.enabled);
            } else {
                // Takes every remaining alternative, so a new kind of patch without a selected
                // member fails to compile until it gets its own branch.
                set_button_selected(button, change.selected);
            }
        },
        patch.change);
}

zox_spec::MenuBuilder set_button_menu(pa::Widget *view, zox_spec::MenuBuilder builder) {
    if (!pa::is_button(view))
        return nullptr;
    Key k = key(view);
    // A null builder removes the entry, after which clicks report Tap again. Both paths hand back
    // the previous builder, or null if there was none.
    std::optional<zox_spec::MenuBuilder> old =
        builder ? tables().button_menus.insert(k, std::move(builder)) : tables().button_menus.take(k);
    return old.value_or(nullptr);
}

} // namespace zox_toolkit_appkit::buttons
