#include "platform/appkit/share_popover.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

struct Shown {
    GtkWidget *popover = nullptr; // weak: cleared when the popover goes
    std::vector<GtkWidget *> buttons;
    std::function<void(std::uint64_t)> picked;
};

Shown &shown() {
    static Shown s;
    return s;
}

std::optional<ShareRecord> &record() {
    static std::optional<ShareRecord> last;
    return last;
}

bool answered() {
    return record() && record()->answer != ShareAnswer::Shown;
}

void answer(ShareAnswer a, std::uint64_t picked = 0) {
    if (record() && !answered()) {
        record()->answer = a;
        record()->picked = picked;
    }
}

void forget_popover() {
    Shown &s = shown();
    if (s.popover)
        g_object_remove_weak_pointer(G_OBJECT(s.popover), reinterpret_cast<gpointer *>(&s.popover));
    s.popover = nullptr;
    s.buttons.clear();
    s.picked = nullptr;
}

void unparent_later(GtkWidget *popover) {
    // Later: GTK is still inside the popover's own signal.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            auto *pop = GTK_WIDGET(p);
            gtk_widget_set_visible(pop, FALSE);
            if (gtk_widget_get_parent(pop))
                gtk_widget_unparent(pop);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(popover), g_object_unref);
}

void on_closed(GtkPopover *popover, gpointer) {
    if (shown().popover == GTK_WIDGET(popover)) {
        answer(ShareAnswer::Cancelled); // Escape or a click outside; a pick has answered already
        forget_popover();
    }
    unparent_later(GTK_WIDGET(popover));
}

// A popover whose anchor left the window is unmapped without closing; one
// that goes with its anchor is destroyed. Neither was answered by the user.
void on_unmap(GtkWidget *popover, gpointer) {
    if (shown().popover == popover) {
        answer(ShareAnswer::Cancelled);
        forget_popover();
        unparent_later(popover);
    }
}

void on_destroy(GtkWidget *popover, gpointer) {
    if (shown().popover == popover) {
        answer(ShareAnswer::Cancelled);
        forget_popover();
    }
}

// Entries carry their action in the button; the Copy entry carries none.
constexpr const char *kCopyKey = "zox-share-copy";
constexpr const char *kActionKey = "zox-share-action";

void on_entry(GtkButton *button, gpointer) {
    Shown &s = shown();
    if (!s.popover || !record())
        return;
    const bool copy = g_object_get_data(G_OBJECT(button), kCopyKey) != nullptr;
    const auto *action = static_cast<const std::uint64_t *>(g_object_get_data(G_OBJECT(button), kActionKey));
    ShareItems items = record()->items;
    auto picked = std::move(s.picked);
    if (copy)
        answer(ShareAnswer::Copied);
    else
        answer(ShareAnswer::Picked, action ? *action : 0);
    gtk_popover_popdown(GTK_POPOVER(s.popover)); // forgets the popover
    zox_process::ffi_guard::contain([&] {
        if (copy)
            share_copy(items);
        else if (action && picked)
            picked(*action);
    });
}

GtkWidget *entry_button(const std::string &title, const std::string &icon_name = {}) {
    GtkWidget *label = gtk_label_new(title.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    GtkWidget *button = gtk_button_new();
    if (icon_name.empty()) {
        gtk_button_set_child(GTK_BUTTON(button), label);
    } else {
        GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        gtk_box_append(GTK_BOX(row), gtk_image_new_from_icon_name(icon_name.c_str()));
        gtk_box_append(GTK_BOX(row), label);
        gtk_button_set_child(GTK_BUTTON(button), row);
    }
    gtk_button_set_has_frame(GTK_BUTTON(button), FALSE);
    g_signal_connect(button, "clicked", G_CALLBACK(on_entry), nullptr);
    return button;
}

bool is_file_uri(const std::string &url) {
    g_autofree char *scheme = g_uri_parse_scheme(url.c_str());
    return scheme && g_ascii_strcasecmp(scheme, "file") == 0;
}

} // namespace

bool share_items_valid(const ShareItems &items) {
    if (items.url.empty())
        return !items.text.empty();
    return g_uri_is_valid(items.url.c_str(), G_URI_FLAGS_NONE, nullptr);
}

bool share_popup(Widget *anchor, ShareRect rect, ShareItems items, std::vector<ShareEntry> actions,
                 const std::string &copy_title, std::function<void(std::uint64_t)> picked) {
    GtkRoot *root = anchor ? gtk_widget_get_root(anchor) : nullptr;
    if (!root || !GTK_IS_WINDOW(root) || !share_items_valid(items))
        return false;
    // One share at a time: the earlier one's actions are gone with it.
    if (GtkWidget *old = shown().popover)
        gtk_popover_popdown(GTK_POPOVER(old));
    forget_popover();

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    Shown &s = shown();
    GtkWidget *copy = entry_button(copy_title);
    g_object_set_data(G_OBJECT(copy), kCopyKey, GINT_TO_POINTER(1));
    gtk_box_append(GTK_BOX(box), copy);
    s.buttons.push_back(copy);
    if (!actions.empty())
        gtk_box_append(GTK_BOX(box), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
    for (const ShareEntry &e : actions) {
        GtkWidget *b = entry_button(e.title, e.icon_name);
        g_object_set_data_full(G_OBJECT(b), kActionKey, new std::uint64_t(e.action),
                               [](gpointer p) { delete static_cast<std::uint64_t *>(p); });
        gtk_box_append(GTK_BOX(box), b);
        s.buttons.push_back(b);
    }

    GtkWidget *popover = gtk_popover_new();
    gtk_widget_add_css_class(popover, "menu");
    gtk_popover_set_autohide(GTK_POPOVER(popover), TRUE);
    gtk_popover_set_has_arrow(GTK_POPOVER(popover), TRUE);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    const GdkRectangle at{rect.x, rect.y, std::max(rect.width, 1), std::max(rect.height, 1)};
    gtk_popover_set_pointing_to(GTK_POPOVER(popover), &at);
    gtk_popover_set_child(GTK_POPOVER(popover), box);
    g_signal_connect(popover, "closed", G_CALLBACK(on_closed), nullptr);
    g_signal_connect(popover, "unmap", G_CALLBACK(on_unmap), nullptr);
    g_signal_connect(popover, "destroy", G_CALLBACK(on_destroy), nullptr);
    gtk_widget_set_parent(popover, anchor);
    s.popover = popover;
    g_object_add_weak_pointer(G_OBJECT(popover), reinterpret_cast<gpointer *>(&s.popover));
    s.picked = std::move(picked);
    record() = ShareRecord{std::move(items), std::move(actions), ShareAnswer::Shown, 0};
    // GTK 4.8's popover asks the window's focus widget on showing and fails
    // when the window has none: the anchor takes the focus first then.
    if (!gtk_root_get_focus(root)) {
        gtk_widget_set_focusable(anchor, TRUE);
        gtk_widget_grab_focus(anchor);
    }
    gtk_popover_popup(GTK_POPOVER(popover));
    return true;
}

void share_copy(const ShareItems &items) {
    GdkDisplay *display = gdk_display_get_default();
    if (!display || !share_items_valid(items))
        return;
    std::vector<GdkContentProvider *> providers;
    // The text first: a union answers a type from its first provider that has it.
    const std::string &text = items.text.empty() ? items.url : items.text;
    providers.push_back(gdk_content_provider_new_typed(G_TYPE_STRING, text.c_str()));
    if (!items.url.empty() && is_file_uri(items.url)) {
        g_autoptr(GFile) file = g_file_new_for_uri(items.url.c_str());
        GSList one{file, nullptr};
        GdkFileList *list = gdk_file_list_new_from_list(&one);
        providers.push_back(gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, list));
        g_boxed_free(GDK_TYPE_FILE_LIST, list);
        g_autofree char *path = g_file_get_path(file);
        gboolean uncertain = FALSE;
        g_autofree char *type = path ? g_content_type_guess(path, nullptr, 0, &uncertain) : nullptr;
        g_autofree char *mime = type ? g_content_type_get_mime_type(type) : nullptr;
        if (mime && g_str_has_prefix(mime, "image/")) {
            // A file that does not load as an image is shared as a file only.
            if (g_autoptr(GdkTexture) texture = gdk_texture_new_from_file(file, nullptr))
                providers.push_back(gdk_content_provider_new_typed(GDK_TYPE_TEXTURE, texture));
        }
    } else if (!items.url.empty()) {
        std::string uris = items.url + "\r\n";
        g_autoptr(GBytes) bytes = g_bytes_new(uris.data(), uris.size());
        providers.push_back(gdk_content_provider_new_for_bytes("text/uri-list", bytes));
    }
    g_autoptr(GdkContentProvider) all = gdk_content_provider_new_union(providers.data(), providers.size());
    gdk_clipboard_set_content(gdk_display_get_clipboard(display), all);
}

Widget *share_popover_open() {
    GtkWidget *p = shown().popover;
    return p && gtk_widget_get_visible(p) ? p : nullptr;
}

std::vector<Widget *> share_popover_buttons() {
    return share_popover_open() ? shown().buttons : std::vector<Widget *>{};
}

std::optional<ShareRecord> last_share() {
    return record();
}

} // namespace platform::appkit
