/*
 * Makes GTK widgets by name for a C caller and hands them new properties later. Registration files
 * a factory and an optional update function under the name provider_name derives, and making a
 * view looks up that same derived name. The update function is copied onto the view, so a later
 * update needs only the widget. Views made with a key stay in a table and are handed out again.
 * The tables have no lock, and a provider must be registered before its view is made, or the
 * placeholder appears.
 */
#include "platform/appkit/hosted_views/hosted_views.h"

#include "zox_process/log/log.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

namespace platform::appkit::hosted_views {

namespace {

struct Provider {
    Factory make;
    Update update;
};

// Process-wide, main thread only: the providers by provider name, and the
// keyed views (each holding a reference, never released).
std::map<std::string, Provider, std::less<>> &providers() {
    // Built on the first call, so a register_view that runs during static initialisation still
    // finds a ready table.
    static std::map<std::string, Provider, std::less<>> table;
    return table;
}
std::map<std::string, Widget *, std::less<>> &retained() {
    static std::map<std::string, Widget *, std::less<>> table;
    return table;
}

GQuark provider_quark() {
    static GQuark q = g_quark_from_static_string("zox-hosted-view-provider");
    return q;
}

// The -1 reads up to the terminating NUL, so text must not be null; the result is copied before
// g_autofree releases it.
std::string valid_utf8(const char *text) {
    g_autofree gchar *valid = g_utf8_make_valid(text, -1);
    return valid;
}

// Null stays absent while "" becomes a present, empty value, so an empty key is still a key.
Props decode(const char *text) {
    if (!text)
        return std::nullopt;
    return valid_utf8(text);
}

// The placeholder of a name without a provider: "⟨name?⟩" in red, 4 points of margin.
Widget *missing_view(const std::string &name) {
    Widget *label = gtk_label_new(("\u27E8" + name + "?\u27E9").c_str());
    set_own_css(label, "label { color: red; }");
    gtk_widget_set_margin_top(label, 4);
    gtk_widget_set_margin_bottom(label, 4);
    gtk_widget_set_margin_start(label, 4);
    gtk_widget_set_margin_end(label, 4);
    return label;
}

Widget *make_view(const std::string &name, const Props &props) {
    std::string provider = provider_name(name);
    auto found = providers().find(provider);
    Widget *view = nullptr;
    if (found != providers().end() && found->second.make)
        view = found->second.make(props);
    if (!view) {
        zox_process::log::warn("zox-piece-swiftui", "zox-piece-swiftui: no @objc(" + provider +
                                                        ") provider class for swiftui(\"" + name + "\")");
        // Also reached when a factory returns null. The label carries no update function, so
        // apply_props does nothing to it.
        return missing_view(name);
    }
    // The view owns its own copy, so registering the name again changes later views and leaves
    // this one as it was.
    if (found->second.update)
        g_object_set_qdata_full(G_OBJECT(view), provider_quark(), new Update(found->second.update),
                                [](gpointer p) { delete static_cast<Update *>(p); });
    return view;
}

void apply_props(Widget *view, const Props &props) {
    auto *update = static_cast<Update *>(g_object_get_qdata(G_OBJECT(view), provider_quark()));
    if (update && *update)
        (*update)(view, props);
}

} // namespace

// "map.pin" gives "ZoxView_map_pin", and so does "map_pin": two such names share one provider, the
// last registered.
std::string provider_name(std::string_view name) {
    std::string out = "ZoxView_";
    for (char c : name)
        out += c == '.' ? '_' : c;
    return out;
}

void register_view(std::string_view name, Factory make, Update update) {
    providers()[provider_name(name)] = Provider{std::move(make), std::move(update)};
}

} // namespace platform::appkit::hosted_views

using namespace platform::appkit;
using namespace platform::appkit::hosted_views;

extern "C" GtkWidget *zox_swiftui_make(const char *name, const char *props, const char *key) {
    std::string view_name = name ? valid_utf8(name) : std::string("?");
    Props properties = decode(props);
    Props view_key = decode(key);
    if (view_key) {
        auto found = retained().find(*view_key);
        if (found != retained().end()) {
            // The key alone decides; the name is not compared. A widget can have only one parent,
            // so the view leaves its old one before the host places it again.
            detach(found->second);
            apply_props(found->second, properties);
            return found->second;
        }
    }
    Widget *view = make_view(view_name, properties);
    // A first-time view got its properties from the factory, so update is not called here. Without
    // its own reference the table would dangle once the host dropped the view.
    if (view_key)
        retained()[*view_key] = hold(view);
    return view;
}

extern "C" void zox_swiftui_update(GtkWidget *view, const char *props) {
    if (!view)
        return;
    apply_props(view, decode(props));
}
