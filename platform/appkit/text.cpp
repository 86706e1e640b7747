/*
 * Turns font and look descriptions into Pango attributes, applies them to GTK labels and reads
 * back metrics, selection and baselines. Measuring and drawing build their Pango fonts through the
 * same helper, so a given description has the same size in both. Setting a label's content
 * replaces its text, then its whole attribute list, and stores the font on the widget for later
 * queries. Selection handlers are stored on the widget too and run from an idle callback after a
 * release, or directly on request. The measuring context and the set of family names are created
 * once and kept for the process.
 */
#include "platform/appkit/text.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace platform::appkit {
namespace {

GQuark font_quark() {
    static GQuark q = g_quark_from_static_string("zox-label-font");
    return q;
}

PangoContext *measuring_context() {
    static PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    return context;
}

// Taken once, on first use, so families installed later are not seen here, while font_families
// asks the font map on each call. The transparent comparator lets a string_view be looked up
// without building a string.
const std::set<std::string, std::less<>> &installed_families() {
    static const std::set<std::string, std::less<>> families = [] {
        std::set<std::string, std::less<>> names;
        // Only the array is freed; the families in it belong to the font map.
        g_autofree PangoFontFamily **list = nullptr;
        int n = 0;
        pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &n);
        for (int i = 0; i < n; ++i)
            names.insert(pango_font_family_get_name(list[i]));
        return names;
    }();
    return families;
}

// The caller owns the result and must free it. An empty family falls back to a generic alias,
// chosen by the monospace flag.
PangoFontDescription *description(const FontDesc &font) {
    PangoFontDescription *d = pango_font_description_new();
    std::string family = font.family;
    if (family.empty())
        family = font.monospace ? "Monospace" : "Sans";
    pango_font_description_set_family(d, family.c_str());
    // Absolute sizes are in Pango units of 1/1024 pixel, so 13 becomes 13312 and no screen
    // resolution is applied. Sizes below 1 are raised to 1.
    pango_font_description_set_absolute_size(d, std::max(font.size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, PangoWeight(std::clamp(font.weight, 100, 900)));
    pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Maps 0..1 to 16 bits with rounding, so 0.5 gives 32768. Clamping comes first because a larger
// value would wrap around in the narrow type. Alpha has no place in PangoColor and is handled in
// insert_color.
PangoColor pango_color(const Rgba &c) {
    auto channel = [](float v) { return guint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); };
    return PangoColor{channel(c.red), channel(c.green), channel(c.blue)};
}

// Hands the attribute over to the list, so the caller must not free it. Offsets are bytes with an
// exclusive end. An end of npos becomes Pango's open end, which lets the attribute still cover the
// text after label_set_text makes it longer.
void insert(PangoAttrList *list, PangoAttribute *attr, std::size_t start, std::size_t end) {
    attr->start_index = guint(start);
    attr->end_index = end == std::string::npos ? PANGO_ATTR_INDEX_TO_TEXT_END : guint(end);
    pango_attr_list_insert(list, attr);
}

void insert_color(PangoAttrList *list, const Rgba &c, bool background, std::size_t start, std::size_t end) {
    PangoColor p = pango_color(c);
    insert(list,
           background ? pango_attr_background_new(p.red, p.green, p.blue)
                      : pango_attr_foreground_new(p.red, p.green, p.blue),
           start, end);
    // Pango keeps alpha as a separate attribute. A fully opaque colour needs none, so it is added
    // only below 65535.
    guint16 alpha = guint16(std::lround(std::clamp(c.alpha, 0.0f, 1.0f) * 65535));
    if (alpha != 65535)
        insert(list,
               background ? pango_attr_background_alpha_new(alpha) : pango_attr_foreground_alpha_new(alpha),
               start, end);
}

void insert_font(PangoAttrList *list, const FontDesc &font, std::size_t start, std::size_t end) {
    g_autoptr(PangoFontDescription) d = description(font);
    // The attribute copies the description, so the local one can be freed on return.
    insert(list, pango_attr_font_desc_new(d), start, end);
    if (!font.features.empty())
        insert(list, pango_attr_font_features_new(font.features.c_str()), start, end);
}

FontMetrics metrics_of(PangoFont *font) {
    FontMetrics m;
    // A font that could not be loaded gives all-zero metrics.
    if (!font)
        return m;
    PangoFontMetrics *pm = pango_font_get_metrics(font, nullptr);
    m.ascent = pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE);
    m.descent = pango_font_metrics_get_descent(pm) / double(PANGO_SCALE);
    m.line_height = pango_font_metrics_get_height(pm) / double(PANGO_SCALE);
    // Without a line distance from the font, ascent plus descent is used, which makes leading()
    // zero.
    if (m.line_height <= 0)
        m.line_height = m.ascent + m.descent;
    pango_font_metrics_unref(pm);
    // The HarfBuzz font belongs to the Pango font and must not be released here.
    hb_font_t *hb = pango_font_get_hb_font(font);
    hb_position_t cap = 0;
    if (hb && hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap)) {
        int x_scale = 0, y_scale = 0;
        hb_font_get_scale(hb, &x_scale, &y_scale);
        // Pango scales its HarfBuzz fonts to the size in Pango units.
        m.cap_height = cap / double(PANGO_SCALE);
    } else {
        // An estimate for fonts that state no cap height: an ascent of 10 gives 7.
        m.cap_height = m.ascent * 0.7;
    }
    return m;
}

} // namespace

bool font_family_installed(std::string_view family) {
    // The match is exact, including case.
    return installed_families().contains(family);
}

std::vector<std::pair<std::string, std::vector<std::string>>> font_families() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    g_autofree PangoFontFamily **list = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &n);
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> faces;
        g_autofree PangoFontFace **face_list = nullptr;
        int m = 0;
        pango_font_family_list_faces(list[i], &face_list, &m);
        for (int j = 0; j < m; ++j)
            faces.emplace_back(pango_font_face_get_face_name(face_list[j]));
        out.emplace_back(pango_font_family_get_name(list[i]), std::move(faces));
    }
    // Orders the families by name; the faces within each keep the order Pango listed them in.
    std::sort(out.begin(), out.end());
    return out;
}

FontMetrics font_metrics(const FontDesc &font) {
    g_autoptr(PangoFontDescription) d = description(font);
    g_autoptr(PangoFont) f = pango_context_load_font(measuring_context(), d);
    return metrics_of(f);
}

std::string markup_with_links(std::string_view text, const std::vector<TextSpan> &spans) {
    std::vector<const TextSpan *> links;
    for (const TextSpan &s : spans)
        if (s.link && s.start < s.end && s.end <= text.size())
            links.push_back(&s);
    std::sort(links.begin(), links.end(), [](auto *a, auto *b) { return a->start < b->start; });
    auto escape = [](std::string_view part) {
        // The length is passed along because a piece of a string_view has no terminator of its
        // own.
        g_autofree gchar *e = g_markup_escape_text(part.data(), gssize(part.size()));
        return std::string(e);
    };
    std::string out;
    std::size_t at = 0;
    for (const TextSpan *s : links) {
        // With links at 0-5, 3-8 and 5-9, the second starts before 5 and is dropped, but the third
        // only touches the first and is kept.
        if (s->start < at)
            continue; // overlapping links keep the first
        out += escape(text.substr(at, s->start - at));
        // The target is escaped too, quotes included, so it cannot end the attribute early.
        out += "<a href=\"" + escape(*s->link) + "\">";
        out += escape(text.substr(s->start, s->end - s->start));
        out += "</a>";
        at = s->end;
    }
    out += escape(text.substr(at));
    return out;
}

Widget *label_new() {
    // GTK selects a selectable label's whole text when it takes the focus, so
    // a window opening on a page of text would show its first paragraph
    // selected; selection is the user's to make.
    static const bool quiet_focus = [] {
        // The settings object is shared by the whole display, so this also affects labels made
        // elsewhere. The static initialiser runs it once, with the first label.
        g_object_set(gtk_settings_get_default(), "gtk-label-select-on-focus", FALSE, nullptr);
        return true;
    }();
    (void)quiet_focus;
    GtkWidget *label = gtk_label_new(nullptr);
    // GTK centres a label's text in spare space by default; this puts it at the top and the
    // leading edge.
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    return label;
}

bool is_label(Widget *w) {
    return w && GTK_IS_LABEL(w);
}

// Span offsets index the plain text, and they hold for the markup path as well: "a & b" grows from
// 5 to 9 bytes when escaped, but parsing brings the label's text back to the same 5.
void label_set_content(Widget *label, std::string_view text, const LabelLook &look) {
    g_return_if_fail(GTK_IS_LABEL(label));
    bool links = std::any_of(look.spans.begin(), look.spans.end(), [](const TextSpan &s) { return s.link; });
    std::string owned(text);
    if (links)
        gtk_label_set_markup(GTK_LABEL(label), markup_with_links(text, look.spans).c_str());
    else
        gtk_label_set_text(GTK_LABEL(label), owned.c_str());

    g_autoptr(PangoAttrList) list = pango_attr_list_new();
    // The attributes for the whole text go in before those of the spans. Where two of the same
    // kind overlap, Pango lets the later one win, so inserting these last would hide the spans'
    // own fonts and colours.
    insert_font(list, look.font, 0, std::string::npos);
    if (look.color)
        insert_color(list, *look.color, false, 0, std::string::npos);
    if (look.letter_spacing != 0)
        insert(list, pango_attr_letter_spacing_new(int(std::lround(look.letter_spacing * PANGO_SCALE))), 0,
               std::string::npos);
    if (look.line_height > 0)
        insert(list, pango_attr_line_height_new_absolute(int(std::lround(look.line_height * PANGO_SCALE))), 0,
               std::string::npos);
    for (const TextSpan &s : look.spans) {
        // The same range test as for links. A bad span is skipped whole, not cut to fit.
        if (s.start >= s.end || s.end > text.size())
            continue;
        if (s.font)
            insert_font(list, *s.font, s.start, s.end);
        if (s.foreground)
            insert_color(list, *s.foreground, false, s.start, s.end);
        if (s.background)
            insert_color(list, *s.background, true, s.start, s.end);
        if (s.underline) {
            PangoUnderline u = *s.underline == Underline::Double  ? PANGO_UNDERLINE_DOUBLE
                               : *s.underline == Underline::Error ? PANGO_UNDERLINE_ERROR
                                                                  : PANGO_UNDERLINE_SINGLE;
            insert(list, pango_attr_underline_new(u), s.start, s.end);
            if (s.underline_color) {
                PangoColor c = pango_color(*s.underline_color);
                insert(list, pango_attr_underline_color_new(c.red, c.green, c.blue), s.start, s.end);
            }
        }
        if (s.strikethrough) {
            insert(list, pango_attr_strikethrough_new(TRUE), s.start, s.end);
            if (s.strikethrough_color) {
                PangoColor c = pango_color(*s.strikethrough_color);
                insert(list, pango_attr_strikethrough_color_new(c.red, c.green, c.blue), s.start, s.end);
            }
        }
    }
    // The label takes its own reference, so the local one may be dropped.
    gtk_label_set_attributes(GTK_LABEL(label), list);
    // The widget owns this copy. The deleter runs when the next call replaces it or when the label
    // is destroyed.
    g_object_set_qdata_full(G_OBJECT(label), font_quark(), new FontDesc(look.font),
                            [](gpointer p) { delete static_cast<FontDesc *>(p); });
}

std::string label_text(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), std::string());
    return gtk_label_get_text(GTK_LABEL(label));
}

// Leaves the attribute list and the stored font alone. The copy supplies the terminating null that
// GTK needs.
void label_set_text(Widget *label, std::string_view text) {
    g_return_if_fail(GTK_IS_LABEL(label));
    gtk_label_set_text(GTK_LABEL(label), std::string(text).c_str());
}

void label_set_lines(Widget *label, int lines, bool wraps, Ellipsis ellipsis) {
    g_return_if_fail(GTK_IS_LABEL(label));
    GtkLabel *l = GTK_LABEL(label);
    PangoEllipsizeMode mode = ellipsis == Ellipsis::Start    ? PANGO_ELLIPSIZE_START
                              : ellipsis == Ellipsis::Middle ? PANGO_ELLIPSIZE_MIDDLE
                              : ellipsis == Ellipsis::End    ? PANGO_ELLIPSIZE_END
                                                             : PANGO_ELLIPSIZE_NONE;
    gtk_label_set_wrap(l, wraps);
    gtk_label_set_wrap_mode(l, PANGO_WRAP_WORD_CHAR);
    gtk_label_set_single_line_mode(l, !wraps);
    // GTK takes -1 as no limit, and it honours a limit only on a label that both wraps and
    // ellipsizes.
    gtk_label_set_lines(l, lines > 0 ? lines : -1);
    gtk_label_set_ellipsize(l, mode);
}

// Reads the direction at the time of the call, so label_set_rtl has to come first; a later change
// of direction does not recompute the stored value. For a right-to-left label, 0 is stored as 1,
// which GTK mirrors back to the left.
void label_set_alignment(Widget *label, float xalign, bool justify) {
    g_return_if_fail(GTK_IS_LABEL(label));
    // GtkLabel mirrors its xalign in right-to-left widgets; ours is already the side.
    if (gtk_widget_get_direction(label) == GTK_TEXT_DIR_RTL)
        xalign = 1.0f - xalign;
    gtk_label_set_xalign(GTK_LABEL(label), xalign);
    // Uses the flipped value because GTK mirrors left and right justification in right-to-left
    // labels as well. The exact comparison with 0.5 still works, as 1 - 0.5 is 0.5 again. Values
    // in between count as left.
    gtk_label_set_justify(GTK_LABEL(label), justify          ? GTK_JUSTIFY_FILL
                                            : xalign == 0.5f ? GTK_JUSTIFY_CENTER
                                            : xalign == 1.0f ? GTK_JUSTIFY_RIGHT
                                                             : GTK_JUSTIFY_LEFT);
}

// Undoes the flip made in label_set_alignment, so the caller gets back the side it asked for.
float label_shown_xalign(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), 0.0f);
    float x = gtk_label_get_xalign(GTK_LABEL(label));
    return gtk_widget_get_direction(label) == GTK_TEXT_DIR_RTL ? 1.0f - x : x;
}

void label_set_rtl(Widget *label, bool rtl) {
    g_return_if_fail(GTK_IS_WIDGET(label));
    gtk_widget_set_direction(label, rtl ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
}

void label_set_selectable(Widget *label, bool selectable) {
    g_return_if_fail(GTK_IS_LABEL(label));
    gtk_label_set_selectable(GTK_LABEL(label), selectable);
}
bool label_selectable(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), false);
    return gtk_label_get_selectable(GTK_LABEL(label));
}

std::optional<std::pair<int, int>> label_selection(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), std::nullopt);
    int start = 0, end = 0;
    // GTK returns false for an empty selection, so a bare caret counts as no selection here.
    if (!gtk_label_get_selection_bounds(GTK_LABEL(label), &start, &end))
        return std::nullopt;
    return std::pair{start, end};
}

void label_select(Widget *label, int start, int end) {
    g_return_if_fail(GTK_IS_LABEL(label));
    gtk_label_select_region(GTK_LABEL(label), start, end);
}

void label_on_selection_change(Widget *label, std::function<void()> handler) {
    g_return_if_fail(GTK_IS_WIDGET(label));
    auto *fn = new std::function<void()>(std::move(handler));
    // The widget owns the handler and deletes it when it is replaced or the widget goes away.
    g_object_set_data_full(G_OBJECT(label), "zox-selection-change", fn,
                           [](gpointer p) { delete static_cast<std::function<void()> *>(p); });
    GtkEventController *legacy = gtk_event_controller_legacy_new();
    // In the capture phase the release is seen before the label's own gestures can claim it. The
    // callback returns FALSE, so the event still reaches them.
    gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
    g_signal_connect(legacy, "event",
                     G_CALLBACK(+[](GtkEventControllerLegacy *c, GdkEvent *event, gpointer) -> gboolean {
                         GdkEventType type = gdk_event_get_event_type(event);
                         if (type == GDK_BUTTON_RELEASE || type == GDK_KEY_RELEASE) {
                             GtkWidget *w = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(c));
                             // After GTK's own handlers have moved the selection.
                             g_idle_add_full(
                                 G_PRIORITY_DEFAULT,
                                 +[](gpointer data) -> gboolean {
                                     // The idle source holds a reference to the widget, so it is
                                     // still valid here even if it was removed from its window
                                     // meanwhile. The reference is dropped with the source.
                                     label_selection_settled(static_cast<GtkWidget *>(data));
                                     return G_SOURCE_REMOVE;
                                 },
                                 g_object_ref(w), g_object_unref);
                         }
                         return FALSE;
                     }),
                     nullptr);
    gtk_widget_add_controller(label, legacy);
}

void label_selection_settled(Widget *label) {
    g_return_if_fail(GTK_IS_WIDGET(label));
    // Does nothing when no handler was set. On the idle path the handler is called from GLib's C
    // code, which a C++ exception must not cross.
    if (auto *fn =
            static_cast<std::function<void()> *>(g_object_get_data(G_OBJECT(label), "zox-selection-change")))
        zox_process::ffi_guard::contain([&] { (*fn)(); });
}

int label_cursor(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), 0);
    // The bounds are set even when the selection is empty (GtkLabel has no cursor property in GTK 4).
    int start = 0, end = 0;
    gtk_label_get_selection_bounds(GTK_LABEL(label), &start, &end);
    return end;
}

// Gives the font from the last label_set_content, or nothing if the label never had one.
std::optional<FontDesc> label_font(Widget *label) {
    g_return_val_if_fail(GTK_IS_WIDGET(label), std::nullopt);
    if (auto *f = static_cast<FontDesc *>(g_object_get_qdata(G_OBJECT(label), font_quark())))
        return *f;
    return std::nullopt;
}

std::string label_attributes(Widget *label) {
    g_return_val_if_fail(GTK_IS_LABEL(label), std::string());
    PangoAttrList *list = gtk_label_get_attributes(GTK_LABEL(label));
    if (!list)
        return "";
    // The returned string is built from this buffer before the buffer is freed.
    g_autofree char *s = pango_attr_list_to_string(list);
    return s;
}

std::optional<int> label_baseline(Widget *label, int width) {
    g_return_val_if_fail(GTK_IS_WIDGET(label), std::nullopt);
    int min = 0, nat = 0, min_base = -1, nat_base = -1;
    gtk_widget_measure(label, GTK_ORIENTATION_VERTICAL, width, &min, &nat, &min_base, &nat_base);
    // GTK reports -1 when a widget has no baseline.
    if (nat_base < 0)
        return std::nullopt;
    return nat_base;
}

// Uses the widget's own Pango context, so fonts set through a label's attributes do not count
// here; font_metrics is the one to use for those.
FontMetrics widget_font_metrics(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), FontMetrics());
    PangoContext *context = gtk_widget_get_pango_context(w);
    g_autoptr(PangoFont) font = pango_context_load_font(context, pango_context_get_font_description(context));
    return metrics_of(font);
}

double widget_font_size(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0.0);
    const PangoFontDescription *d = pango_context_get_font_description(gtk_widget_get_pango_context(w));
    double size = pango_font_description_get_size(d) / double(PANGO_SCALE);
    // Sizes that are not absolute are in points and are converted at 96 pixels per 72 points, so
    // 12 points give 16 pixels.
    return pango_font_description_get_size_is_absolute(d) ? size : size * 96.0 / 72.0;
}

} // namespace platform::appkit
