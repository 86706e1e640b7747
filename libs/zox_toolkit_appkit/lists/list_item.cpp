/*
 * Builds ready-made list rows and keeps each row's props in a per-thread table keyed by its view.
 * Creation stores the props and dresses the widget; a patch reads them back, changes the copy,
 * stores it and dresses the widget again. Both go through the same dressing step, so a patched row
 * looks like one newly made from the same props. Measuring asks the widget alone and does not
 * touch the table.
 */
#include "zox_toolkit_appkit/lists/list_item.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/list_item.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_spec/services/sidetable/side_table.h"

#include <cmath>
#include <cstdio>

namespace zox_toolkit_appkit::lists {
namespace pa = platform::appkit;

namespace {

struct Root {
    zox_spec::sidetable::SideTable<zox_spec::ListItemProps> items =
        zox_spec::sidetable::SideTable<zox_spec::ListItemProps>::build();
};

Root &root() {
    return zox_process::thread_root<Root>(
        "zox_toolkit_appkit: list item props used after the thread's storage was torn down");
}

// Channels run from 0 to 1 and are rounded to 0..255, while alpha stays a fraction: (1, 0.5, 0, 1)
// becomes rgba(255,128,0,1.000).
std::string css_color(const zox_geometry::Color &c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)), c.a);
    return buf;
}

// Starts from an empty look each time, so an icon or tint that the props no longer have is not
// carried over from the last dressing.
void dress(pa::Widget *view, const zox_spec::ListItemProps &props) {
    pa::ListItemLook look;
    look.title = props.title;
    look.subtitle = props.subtitle;
    look.detail = props.detail;
    if (props.icon)
        look.icon_name = buttons::icon_name(*props.icon);
    if (props.tint)
        look.tint_css = css_color(props.tint->resolved());
    look.selected = props.selected;
    pa::list_item_dress(view, look);
}

} // namespace

pa::Widget *make_list_item(const zox_spec::ListItemProps &props) {
    pa::Widget *view = pa::list_item_new();
    root().items.insert(key_of(view_of(view)), props);
    dress(view, props);
    return view;
}

void update_list_item(pa::Widget *view, const zox_spec::ListItemPatch &patch) {
    // The table hands out a copy, so the patched props must be inserted again or the next patch
    // would start from the old ones.
    std::optional<zox_spec::ListItemProps> props = root().items.get(key_of(view_of(view)));
    if (!props)
        return;
    patch.apply_to(*props);
    root().items.insert(key_of(view_of(view)), *props);
    dress(view, *props);
}

zox_geometry::Size measure_list_item(pa::Widget *view, std::optional<double> width) {
    double w = width ? *width : std::ceil(double(pa::measure_width(view).natural));
    // With a width given, the height is the one needed at that width, its fraction cut off for the
    // widget; -1 asks for the height without a width limit.
    double h = std::ceil(double(pa::measure_height(view, width ? int(*width) : -1).natural));
    return {w, std::max(h, 28.0)};
}

} // namespace zox_toolkit_appkit::lists
