// Realising nodes: every node of every kind becomes a widget here, held from
// realize to release so its address is not reused while the tables name it.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/canvas/canvas.h"
#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/input/key_view.h"
#include "zox_toolkit_appkit/lists/list_item.h"
#include "zox_toolkit_appkit/lists/native_list.h"
#include "zox_toolkit_appkit/nav/host.h"
#include "zox_toolkit_appkit/nav/pages.h"
#include "zox_toolkit_appkit/nav/sidebar.h"
#include "zox_toolkit_appkit/picker/picker.h"
#include "zox_toolkit_appkit/realize/builtin_controls.h"
#include "zox_toolkit_appkit/scroll/scroll.h"
#include "zox_toolkit_appkit/split/split.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/tree/native_tree.h"
#include "zox_toolkit_appkit/views/container.h"
#include "zox_toolkit_appkit/views/cover.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/flipped.h"

#include "zox_spec/a11y/builtin.h"
#include "zox_spec/props/container_props.h"
#include "zox_spec/props/nav_props.h"
#include "zox_spec/props/scroll_props.h"
#include "zox_spec/props/split_props.h"
#include "zox_spec/services/placeholder/placeholder.h"
#include "zox_spec/services/placeholder/props_of.h"

namespace zox_toolkit_appkit {
namespace pa = platform::appkit;
using zox_spec::NativeView;

namespace {
// Names this toolkit to the placeholder service and to props_of.
constexpr std::string_view kBackend = "appkit";
} // namespace

// Picks the maker for the kind, then does the bookkeeping common to all kinds: hold the widget,
// record its kind and make sure it has a target node. The makers signal failure by leaving view
// null, which becomes a placeholder at the end, so the caller gets a view for an unknown kind or
// unsuitable props too.
NativeView AppKit::realize(std::string_view kind, const std::any &props, zox_spec::NodeId node) {
    using zox_spec::Builtin;
    pa::Widget *view = nullptr;
    // A lambda so that the placeholder is built only when it is needed, after the maker has had
    // its chance.
    auto placeholder = [&] { return widget_of(placeholder_view(kind)); };
    // Gives the props as T, or null when they cannot be had as T; the case then leaves view null
    // and the placeholder takes over. The type travels in a type_identity argument because a
    // lambda's template parameter cannot be named in an ordinary call.
    auto required = [&]<class T>(std::type_identity<T>) {
        return zox_spec::props_of<T>(kind, kBackend, props);
    };

    // Empty for a kind that is not built in. It is tested before each dereference below, so the
    // switch runs only with a value.
    std::optional<Builtin> builtin = zox_spec::builtin_from_key(kind);
    // Custom kinds and list cells go to the renderer registry.
    if (!builtin || *builtin == Builtin::ListCell) {
        // The renderer gets the untouched std::any, since only it knows the props type of its
        // kind. With no renderer registered the kind is reported and view stays null.
        if (const auto *r = registry_.get(kind))
            view = widget_of(r->realize(*this, props, node));
        else
            zox_spec::placeholder::report(kind, kBackend);
    } else
        switch (*builtin) {
        case Builtin::Container:
            // The pointer form of any_cast gives null for another type instead of throwing. Cases
            // that pass this pointer straight on leave null to the maker, whereas those using
            // required fall back to a placeholder.
            view = views::make_container(std::any_cast<zox_spec::ContainerProps>(&props));
            break;
        case Builtin::Label:
            if (const auto *p = required(std::type_identity<zox_spec::LabelProps>{}))
                view = text::make_label(node, *p);
            break;
        case Builtin::Button:
            if (const auto *p = required(std::type_identity<zox_spec::ButtonProps>{}))
                view = buttons::make_button(node, *p);
            break;
        case Builtin::Toggle:
            if (const auto *p = required(std::type_identity<zox_spec::ToggleProps>{}))
                view = builtin::make_toggle(node, *p);
            break;
        case Builtin::Slider:
            if (const auto *p = required(std::type_identity<zox_spec::SliderProps>{}))
                view = builtin::make_slider(node, *p);
            break;
        case Builtin::TextField:
            if (const auto *p = required(std::type_identity<zox_spec::TextFieldProps>{}))
                view = builtin::make_text_field(node, *p);
            break;
        case Builtin::TextArea:
            // The text area reads the std::any itself, so this case has to report a null result on
            // its own. The picker below works the same way.
            view = textarea::realize_any(props, node);
            if (!view)
                zox_spec::placeholder::report(kind, kBackend);
            break;
        case Builtin::Picker:
            view = picker::realize_any(props, node);
            if (!view)
                zox_spec::placeholder::report(kind, kBackend);
            break;
        case Builtin::Divider:
            // A GTK separator is told its direction (an AppKit box takes it from its shape).
            {
                const auto *p = std::any_cast<zox_spec::DividerProps>(&props);
                // Missing props give a horizontal separator.
                view = pa::separator_new(p && p->vertical);
            }
            break;
        case Builtin::Progress:
            // The maker takes no node because a progress view reports nothing; its target entry is
            // added at the end of this function.
            if (const auto *p = required(std::type_identity<zox_spec::ProgressProps>{}))
                view = builtin::make_progress(*p);
            break;
        case Builtin::Cover:
            view = views::make_cover(std::any_cast<zox_spec::CoverProps>(&props));
            break;
        case Builtin::Canvas:
            view = canvas::make_canvas(node);
            // Key handling is attached to the finished canvas, for the same node, so this must
            // follow make_canvas.
            input::adopt_key_view(view, node);
            break;
        case Builtin::Image:
            if (const auto *p = required(std::type_identity<zox_spec::ImageProps>{}))
                view = images::make_image_view(*p);
            break;
        case Builtin::Scroll:
            // Null props are accepted here: scroll::realize replaces them with a default
            // ScrollProps.
            view = scroll::realize(node, std::any_cast<zox_spec::ScrollProps>(&props));
            break;
        case Builtin::Nav:
            view = nav::realize_host(node, std::any_cast<zox_spec::NavHostProps>(&props));
            break;
        case Builtin::NavPage: {
            const auto *p = std::any_cast<zox_spec::NavPageProps>(&props);
            // Without props the page belongs to no particular pane, which the empty optional says.
            view = nav::make_page(node, p ? p->pane : std::nullopt);
            break;
        }
        case Builtin::NavMenu:
            if (const auto *p = required(std::type_identity<zox_spec::NavMenuProps>{}))
                view = nav::realize_menu(node, *p);
            break;
        case Builtin::Inspector:
            view = split::realize_inspector(node, std::any_cast<zox_spec::InspectorProps>(&props));
            break;
        case Builtin::InspectorPane:
            view = split::realize_inspector_pane(node, std::any_cast<zox_spec::InspectorPaneProps>(&props));
            break;
        case Builtin::Split:
            view = split::realize_split(node, std::any_cast<zox_spec::SplitProps>(&props));
            break;
        case Builtin::SplitPane:
            view = split::realize_split_pane(node, std::any_cast<zox_spec::SplitPaneProps>(&props));
            break;
        case Builtin::List:
            if (const auto *p = required(std::type_identity<zox_spec::ListProps>{}))
                view = lists::make_list(node, *p);
            break;
        case Builtin::Tree:
            if (const auto *p = required(std::type_identity<zox_spec::TreeProps>{}))
                view = tree::make_tree(node, *p);
            break;
        case Builtin::ListItem:
            // Made without the node, so its target too comes from the common step below.
            if (const auto *p = required(std::type_identity<zox_spec::ListItemProps>{}))
                view = lists::make_list_item(*p);
            break;
        default:
            // Any other built-in kind is a plain container.
            view = pa::flipped_new();
            break;
        }
    // Reached with null after unsuitable props, a missing renderer or a maker that gave nothing.
    // From here on view is taken to be non-null.
    if (!view)
        view = placeholder();
    // The hold comes before the table entries, because their key is derived from this widget and
    // must not outlive it.
    pa::hold(view);
    Key key = key_of(view_of(view));
    // Copied into a string: kind is only a view of the caller's characters, while the table entry
    // stays after this call.
    tables().kinds.insert(key, std::string(kind));
    // Makers such as make_toggle and make_slider have already recorded their target. An existing
    // entry is kept, so a maker may choose a different node from the one passed in; the others get
    // this node.
    if (!tables().targets.contains(key))
        tables().targets.insert(key, node);
    return view_of(view);
}

} // namespace zox_toolkit_appkit
