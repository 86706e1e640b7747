/*
 * Builds the containers that divide a window from stock GTK widgets: a split pane, a content area
 * with a side panel, a notebook and a header bar. All are passed around as plain widget pointers,
 * so the functions recognise their kind by GTK type or, for side panels and header bars, by data
 * attached under a quark at construction. The widgets themselves keep the state, such as divider
 * position, shown panel and current page, and the getters read it back from them.
 */
#include "platform/appkit/panes.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::appkit {

namespace {
// A length from the core as whole pixels: never a NaN or beyond int's range.
int pixels(double length) {
    // Written as a negated test because every comparison with NaN is false, so NaN lands here
    // along with zero and negative lengths.
    if (!(length > 0))
        return 0;
    // Rounds up so content is not cut short: 240.2 gives 241, and infinity gives 1000000. The cap
    // is applied before the conversion, which would be undefined for a value outside int's range.
    return int(std::min(std::ceil(length), 1e6));
}
} // namespace

// --- divided panes ---

Widget *paned_new(bool side_by_side, Widget *start, Widget *end) {
    GtkWidget *p = gtk_paned_new(side_by_side ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
    gtk_paned_set_wide_handle(GTK_PANED(p), FALSE);
    gtk_paned_set_start_child(GTK_PANED(p), start);
    gtk_paned_set_end_child(GTK_PANED(p), end);
    // Both panes share a change in size until paned_set_start_limits fixes the start pane.
    gtk_paned_set_resize_start_child(GTK_PANED(p), TRUE);
    gtk_paned_set_resize_end_child(GTK_PANED(p), TRUE);
    return p;
}
bool is_paned(Widget *w) {
    return w && GTK_IS_PANED(w);
}
Widget *paned_start(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), nullptr);
    return gtk_paned_get_start_child(GTK_PANED(paned));
}
Widget *paned_end(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), nullptr);
    return gtk_paned_get_end_child(GTK_PANED(paned));
}
void paned_set_side_by_side(Widget *paned, bool side_by_side) {
    g_return_if_fail(GTK_IS_PANED(paned));
    gtk_orientable_set_orientation(GTK_ORIENTABLE(paned),
                                   side_by_side ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
}
bool paned_side_by_side(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), false);
    return gtk_orientable_get_orientation(GTK_ORIENTABLE(paned)) == GTK_ORIENTATION_HORIZONTAL;
}
int paned_position(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), 0);
    return gtk_paned_get_position(GTK_PANED(paned));
}
void paned_set_position(Widget *paned, int position) {
    g_return_if_fail(GTK_IS_PANED(paned));
    // GTK takes a negative position as "unset" and would place the divider itself, so -5 becomes 0
    // here.
    gtk_paned_set_position(GTK_PANED(paned), std::max(position, 0));
}
int paned_extent(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), 0);
    // The length along the split: an 800 by 600 pane gives 800 side by side and 600 when stacked.
    // It is 0 until the widget has been laid out.
    return paned_side_by_side(paned) ? gtk_widget_get_width(paned) : gtk_widget_get_height(paned);
}
int paned_divider(Widget *paned) {
    g_return_val_if_fail(GTK_IS_PANED(paned), 0);
    // The handle is the one child that is neither pane.
    GtkWidget *start = paned_start(paned), *end = paned_end(paned);
    for (GtkWidget *c = gtk_widget_get_first_child(paned); c; c = gtk_widget_get_next_sibling(c)) {
        if (c == start || c == end)
            continue;
        // Measured along the split axis, so the result is the handle's thickness, not its length.
        int min = 0, nat = 0;
        gtk_widget_measure(c,
                           paned_side_by_side(paned) ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL,
                           -1, &min, &nat, nullptr, nullptr);
        return min;
    }
    return 0;
}
// Sets the least size of both panes along the current split axis: 120 side by side requests 120 by
// -1, where -1 leaves the other axis to the widget. The axis is read at the call, so after
// paned_set_side_by_side changes it, a new call moves the minimum to the new axis.
void paned_set_minimum(Widget *paned, int minimum) {
    g_return_if_fail(GTK_IS_PANED(paned));
    bool side = paned_side_by_side(paned);
    for (GtkWidget *pane : {paned_start(paned), paned_end(paned)})
        if (pane)
            gtk_widget_set_size_request(pane, side ? minimum : -1, side ? -1 : minimum);
    // Without this the divider could be pushed past a pane's requested size.
    gtk_paned_set_shrink_start_child(GTK_PANED(paned), FALSE);
    gtk_paned_set_shrink_end_child(GTK_PANED(paned), FALSE);
}
void paned_set_start_limits(Widget *paned, int minimum, int maximum) {
    g_return_if_fail(GTK_IS_PANED(paned));
    GtkWidget *start = paned_start(paned);
    bool side = paned_side_by_side(paned);
    gtk_widget_set_size_request(start, side ? minimum : -1, side ? -1 : minimum);
    gtk_paned_set_shrink_start_child(GTK_PANED(paned), FALSE);
    // With a maximum, the start pane keeps its size when the window grows and the end pane takes
    // the extra room. A maximum of 0 or less means no upper limit.
    gtk_paned_set_resize_start_child(GTK_PANED(paned), maximum > 0 ? FALSE : TRUE);
    // Pulls in a divider that already stands too far out: position 300 with maximum 200 moves to
    // 200, while 150 stays.
    if (maximum > 0 && gtk_paned_get_position(GTK_PANED(paned)) > maximum)
        gtk_paned_set_position(GTK_PANED(paned), maximum);
}
void paned_on_position(Widget *paned, std::function<void()> changed) {
    g_return_if_fail(GTK_IS_PANED(paned));
    // The property notification covers moves made by paned_set_position as well as drags by the
    // user.
    connect(paned, "notify::position", std::move(changed));
}

// --- side panel ---

namespace {
// The data under this quark both marks a box as a side panel and holds its revealer.
GQuark side_quark() {
    static GQuark q = g_quark_from_static_string("zox-side-panel");
    return q;
}
} // namespace

Widget *side_panel_new(Widget *content, Widget *panel, double width, bool leading, bool shown) {
    g_return_val_if_fail(GTK_IS_WIDGET(content), nullptr);
    g_return_val_if_fail(GTK_IS_WIDGET(panel), nullptr);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    GtkWidget *revealer = gtk_revealer_new();
    // The panel slides away from its own edge: a leading panel opens to the right, a trailing one
    // to the left. The append order below must agree with this.
    gtk_revealer_set_transition_type(GTK_REVEALER(revealer), leading
                                                                 ? GTK_REVEALER_TRANSITION_TYPE_SLIDE_RIGHT
                                                                 : GTK_REVEALER_TRANSITION_TYPE_SLIDE_LEFT);
    // No animation, so showing and hiding take effect at once.
    gtk_revealer_set_transition_duration(GTK_REVEALER(revealer), 0);
    gtk_widget_set_size_request(panel, pixels(width), -1);
    gtk_widget_set_vexpand(panel, TRUE);
    gtk_revealer_set_child(GTK_REVEALER(revealer), panel);
    gtk_revealer_set_reveal_child(GTK_REVEALER(revealer), shown);
    // The content takes all width the panel leaves, and the whole box when the panel is hidden.
    gtk_widget_set_hexpand(content, TRUE);
    gtk_widget_set_vexpand(content, TRUE);
    if (leading) {
        gtk_box_append(GTK_BOX(box), revealer);
        gtk_box_append(GTK_BOX(box), content);
    } else {
        gtk_box_append(GTK_BOX(box), content);
        gtk_box_append(GTK_BOX(box), revealer);
    }
    // Stored without a destroy function because the box already owns the revealer as its child.
    g_object_set_qdata(G_OBJECT(box), side_quark(), revealer);
    return box;
}
bool is_side_panel(Widget *w) {
    return w && g_object_get_qdata(G_OBJECT(w), side_quark());
}
Widget *side_panel_revealer(Widget *box) {
    g_return_val_if_fail(is_side_panel(box), nullptr);
    return static_cast<GtkWidget *>(g_object_get_qdata(G_OBJECT(box), side_quark()));
}
void side_panel_set_shown(Widget *box, bool shown) {
    g_return_if_fail(is_side_panel(box));
    gtk_revealer_set_reveal_child(GTK_REVEALER(side_panel_revealer(box)), shown);
}
bool side_panel_shown(Widget *box) {
    g_return_val_if_fail(is_side_panel(box), false);
    // Reads the requested state, the same property side_panel_set_shown writes, so the two agree
    // at once.
    return gtk_revealer_get_reveal_child(GTK_REVEALER(side_panel_revealer(box)));
}

// --- tabs ---

Widget *tabs_new(bool show_tabs) {
    GtkWidget *nb = gtk_notebook_new();
    gtk_notebook_set_show_tabs(GTK_NOTEBOOK(nb), show_tabs);
    gtk_notebook_set_show_border(GTK_NOTEBOOK(nb), show_tabs);
    return nb;
}
bool is_tabs(Widget *w) {
    return w && GTK_IS_NOTEBOOK(w);
}
void tabs_append(Widget *tabs, Widget *page) {
    g_return_if_fail(GTK_IS_NOTEBOOK(tabs));
    g_return_if_fail(GTK_IS_WIDGET(page));
    // A GTK widget has at most one parent, so the page must leave its old one before the notebook
    // can take it.
    if (gtk_widget_get_parent(page))
        detach(page);
    gtk_widget_set_hexpand(page, TRUE);
    gtk_widget_set_vexpand(page, TRUE);
    // The empty label is a placeholder for tabs_set_label to fill.
    gtk_notebook_append_page(GTK_NOTEBOOK(tabs), page, gtk_label_new(""));
}
bool tabs_remove(Widget *tabs, Widget *page) {
    g_return_val_if_fail(GTK_IS_NOTEBOOK(tabs), false);
    g_return_val_if_fail(GTK_IS_WIDGET(page), false);
    int i = gtk_notebook_page_num(GTK_NOTEBOOK(tabs), page);
    if (i < 0)
        return false;
    // The notebook drops its reference here; a caller who wants to use the page afterwards must
    // hold one of their own.
    gtk_notebook_remove_page(GTK_NOTEBOOK(tabs), i);
    return true;
}
std::size_t tabs_count(Widget *tabs) {
    g_return_val_if_fail(GTK_IS_NOTEBOOK(tabs), 0);
    return std::size_t(std::max(gtk_notebook_get_n_pages(GTK_NOTEBOOK(tabs)), 0));
}
Widget *tabs_page(Widget *tabs, std::size_t index) {
    g_return_val_if_fail(GTK_IS_NOTEBOOK(tabs), nullptr);
    return gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), int(index));
}
void tabs_set_label(Widget *tabs, std::size_t index, std::string_view label) {
    g_return_if_fail(GTK_IS_NOTEBOOK(tabs));
    // With three pages, index 3 finds no page and the call changes nothing.
    if (GtkWidget *page = tabs_page(tabs, index))
        gtk_notebook_set_tab_label_text(GTK_NOTEBOOK(tabs), page, std::string(label).c_str());
}
std::string tabs_label(Widget *tabs, std::size_t index) {
    g_return_val_if_fail(GTK_IS_NOTEBOOK(tabs), std::string());
    GtkWidget *page = tabs_page(tabs, index);
    const char *text = page ? gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(tabs), page) : nullptr;
    return text ? text : "";
}
void tabs_select(Widget *tabs, std::size_t index) {
    g_return_if_fail(GTK_IS_NOTEBOOK(tabs));
    // Checked before narrowing to int, since GTK reads a negative page number as the last page.
    if (index < tabs_count(tabs))
        gtk_notebook_set_current_page(GTK_NOTEBOOK(tabs), int(index));
}
std::optional<std::size_t> tabs_selected(Widget *tabs) {
    g_return_val_if_fail(GTK_IS_NOTEBOOK(tabs), std::nullopt);
    int i = gtk_notebook_get_current_page(GTK_NOTEBOOK(tabs));
    // GTK reports -1 for a notebook without pages.
    if (i < 0)
        return std::nullopt;
    return std::size_t(i);
}
void tabs_on_switch(Widget *tabs, std::function<void(std::size_t)> picked) {
    g_return_if_fail(GTK_IS_NOTEBOOK(tabs));
    // switch-page passes the page widget; the index is read after the switch.
    connect_ptr(tabs, "switch-page", [tabs, picked = std::move(picked)](void *page) {
        // The index is looked up from the page each time because adding or removing pages shifts
        // it. A page that is no longer in the notebook is not reported.
        int i = gtk_notebook_page_num(GTK_NOTEBOOK(tabs), static_cast<GtkWidget *>(page));
        if (i >= 0)
            picked(std::size_t(i));
        return false;
    });
}

// --- header bar ---

namespace {
// Borrowed pointers to the bar's children, valid while those stay in the bar; only the record
// itself is freed with the bar.
struct HeaderParts {
    GtkWidget *back = nullptr;
    GtkWidget *title = nullptr;
};
GQuark header_quark() {
    static GQuark q = g_quark_from_static_string("zox-header-bar");
    return q;
}
// Null for a widget that header_bar_new did not make, which the functions below treat as no title
// and no button.
HeaderParts *header_of(Widget *bar) {
    return static_cast<HeaderParts *>(g_object_get_qdata(G_OBJECT(bar), header_quark()));
}
} // namespace

Widget *header_bar_new(std::function<void()> back) {
    GtkWidget *bar = gtk_center_box_new();
    auto *parts = new HeaderParts;
    // Attached before the fields are filled; that works because the bar stores the pointer, not a
    // copy of the record.
    g_object_set_qdata_full(G_OBJECT(bar), header_quark(), parts,
                            [](gpointer d) { delete static_cast<HeaderParts *>(d); });
    parts->back = gtk_button_new_from_icon_name("go-previous-symbolic");
    gtk_button_set_has_frame(GTK_BUTTON(parts->back), FALSE);
    gtk_widget_set_margin_start(parts->back, 6);
    gtk_widget_set_valign(parts->back, GTK_ALIGN_CENTER);
    parts->title = gtk_label_new("");
    // A long title is cut with an ellipsis instead of forcing the bar wider.
    gtk_label_set_ellipsize(GTK_LABEL(parts->title), PANGO_ELLIPSIZE_END);
    add_css_class(parts->title, "heading");
    gtk_center_box_set_start_widget(GTK_CENTER_BOX(bar), parts->back);
    gtk_center_box_set_center_widget(GTK_CENTER_BOX(bar), parts->title);
    connect_object(bar, parts->back, "clicked", std::move(back));
    return bar;
}
void header_bar_set_title(Widget *bar, std::string_view title) {
    // The copy supplies the terminating zero that GTK needs and a string_view need not have.
    if (HeaderParts *p = header_of(bar))
        gtk_label_set_text(GTK_LABEL(p->title), std::string(title).c_str());
}
std::string header_bar_title(Widget *bar) {
    HeaderParts *p = header_of(bar);
    return p ? gtk_label_get_text(GTK_LABEL(p->title)) : "";
}
Widget *header_bar_back(Widget *bar) {
    HeaderParts *p = header_of(bar);
    return p ? p->back : nullptr;
}

} // namespace platform::appkit
