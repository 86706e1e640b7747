// Patching nodes. Patches never report: every setter below runs with the
// widget's handlers blocked, and equal values never reach GTK.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/lists/list_item.h"
#include "zox_toolkit_appkit/lists/native_list.h"
#include "zox_toolkit_appkit/motion/native.h"
#include "zox_toolkit_appkit/nav/host.h"
#include "zox_toolkit_appkit/nav/sidebar.h"
#include "zox_toolkit_appkit/picker/picker.h"
#include "zox_toolkit_appkit/realize/builtin_controls.h"
#include "zox_toolkit_appkit/scroll/scroll.h"
#include "zox_toolkit_appkit/split/split.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/toolbar/toolbar.h"
#include "zox_toolkit_appkit/tree/native_tree.h"
#include "zox_toolkit_appkit/views/container.h"
#include "zox_toolkit_appkit/views/cover.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/window.h"

#include "zox_spec/props/container_props.h"

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;

// Picks the updater by the node's kind and unpacks the patch for it. The pointer form of any_cast
// gives null for another type, so a patch that does not fit its kind is ignored without throwing.
// The animation is used only for container backgrounds; a scroll patch carries its own animated
// flag.
void AppKit::update(zox_spec::NativeView view, std::string_view kind, const std::any &patch,
                    const std::optional<zox_spec::AnimSpec> &anim) {
    pa::Widget *w = widget_of(view);
    // A handle without a widget ends here, so the branches below can rely on a widget that is not
    // null.
    if (!w)
        return;
    if (kind == "zox.label") {
        if (const auto *p = std::any_cast<zox_spec::LabelPatch>(&patch))
            text::update_label(w, *p);
    } else if (kind == "zox.button") {
        // The kind alone does not prove the widget type, so a view of this kind that is no button
        // widget takes no patch.
        if (!pa::is_button(w))
            return;
        // Buttons take two patch types: one for the button's properties and one that carries only
        // a style.
        if (const auto *p = std::any_cast<zox_spec::ButtonPatch>(&patch))
            buttons::update_button(w, *p);
        else if (const auto *s = std::any_cast<zox_spec::ButtonStylePatch>(&patch))
            buttons::apply_button_style(w, s->style);
    } else if (kind == "zox.toggle") {
        if (const auto *p = std::any_cast<zox_spec::TogglePatch>(&patch))
            builtin::update_toggle(w, *p);
    } else if (kind == "zox.slider") {
        if (const auto *p = std::any_cast<zox_spec::SliderPatch>(&patch))
            builtin::update_slider(w, *p);
    } else if (kind == "zox.text_field") {
        if (const auto *p = std::any_cast<zox_spec::TextFieldPatch>(&patch))
            builtin::update_text_field(w, *p);
    } else if (kind == "zox.container") {
        if (const auto *p = std::any_cast<zox_spec::ContainerPatch>(&patch)) {
            // A new solid background fades in from what shows now.
            if (const auto *b = std::get_if<zox_spec::ContainerPatch::Background>(&p->change);
                b && pa::is_flipped(w)) {
                // Null when the paint is not one solid colour. The background colour is then set
                // to none, and the paint shows through set_gradient.
                const zox_spec::Ink *ink = b->paint.solid();
                motion::set_background(w, ink ? std::optional(ink->resolved()) : std::nullopt, anim);
                // Called for solid paints as well, so the gradient state follows each change of
                // background and not only changes to a gradient.
                views::set_gradient(w, b->paint);
            } else {
                // Takes the other container changes, and also a background whose widget is not
                // flipped, which is then set without animation.
                views::update_container(w, *p);
            }
        }
    } else if (kind == "zox.progress") {
        if (const auto *p = std::any_cast<zox_spec::ProgressPatch>(&patch))
            builtin::update_progress(w, *p);
    } else if (kind == "zox.cover") {
        // The sheet goes over the window the cover's tree is shown in.
        if (const auto *p = std::any_cast<zox_spec::CoverPatch>(&patch)) {
            if (const auto *shown = std::get_if<zox_spec::CoverPatch::Presentation>(&p->change)) {
                // Presented before cover_sheet is asked, since that answer depends on how the
                // cover was put up. The window is looked up from the cover itself and can be null,
                // which the toolbar step below checks for.
                views::present_cover(w, pa::window_of(w), true, shown->fill);
                // Shown inside the window (not as a sheet of its own), it hides the toolbar's items.
                if (!views::cover_sheet(w))
                    if (pa::Widget *window = pa::window_of(w))
                        toolbar::cover_presented(w, window);
            } else if (std::holds_alternative<zox_spec::CoverPatch::Closing>(p->change)) {
                // The toolbar is told first, while the cover is still up, which reverses the order
                // used for presenting. It is told for sheets too, although presenting skips it for
                // them.
                toolbar::cover_dismissed(w);
                views::present_cover(w, pa::window_of(w), false);
            }
        }
    } else if (kind == "zox.image") {
        if (const auto *p = std::any_cast<zox_spec::ImagePatch>(&patch))
            images::update_image_view(w, *p);
    } else if (kind == "zox.list") {
        if (const auto *p = std::any_cast<zox_spec::ListPatch>(&patch))
            lists::update_list(w, *p);
    } else if (kind == "zox.tree") {
        if (const auto *p = std::any_cast<zox_spec::TreePatch>(&patch))
            tree::update_tree(w, *p);
    } else if (kind == "zox.list_item") {
        if (const auto *p = std::any_cast<zox_spec::ListItemPatch>(&patch))
            lists::update_list_item(w, *p);
    } else if (kind == "zox.picker") {
        // Gets the patch still packed and sorts out its type itself, as do the text area, nav,
        // split and inspector updaters below.
        picker::update_any(w, patch);
    } else if (kind == "zox.text_area") {
        textarea::update_any(w, patch);
    } else if (kind == "zox.scroll") {
        // Both values come from the patch, so the animation argument plays no part in zooming.
        if (const auto *p = std::any_cast<zox_spec::ScrollPatch>(&patch))
            scroll::zoom(w, p->animated, p->magnification);
    } else if (kind == "zox.nav") {
        nav::update_host(w, patch);
    } else if (kind == "zox.nav_menu") {
        nav::update_menu(w, patch);
    } else if (kind == "zox.split") {
        split::update_split(w, patch);
    } else if (kind == "zox.inspector") {
        // Kinds not named above are looked up in the registry, so a registered kind with a
        // built-in name never gets here. A kind that is unknown, or registered without an updater,
        // is left as it is.
        split::update_inspector(w, patch);
    } else if (const auto *r = registry_.get(kind); r && r->update) {
        // A registered updater gets the toolkit and the view handle instead of the widget, and
        // unpacks the patch itself.
        r->update(*this, view, patch);
    }
}

} // namespace zox_toolkit_appkit
