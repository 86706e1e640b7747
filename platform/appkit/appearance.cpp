/*
 * Reads the desktop's appearance values and tells registered callbacks when they change. GTK's
 * settings and the text scaling arrive as GObject signals. Each handler compares the new value
 * with the last one kept in a function-local static and calls back only on a real difference. The
 * portal path is asynchronous: get the session bus, subscribe to changes, then request the current
 * value, with both answers going through the same decoding. The watch functions return without
 * reporting the current state of GTK's settings, so a caller reads that itself.
 */
#include "platform/appkit/appearance.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace platform::appkit {
namespace {

constexpr const char *kDarkProperty = "gtk-application-prefer-dark-theme";
constexpr const char *kAnimationsProperty = "gtk-enable-animations";

struct Watch {
    std::function<void(bool)> on_dark, on_animations;
    bool dark = false; // the flag as GTK holds it, ours or the desktop's
    bool animations = true;
    // True only while set_settings_prefer_dark writes. GObject emits notify inside g_object_set,
    // so on_notify sees it during our own write.
    bool writing = false;
    bool connected = false;
};

Watch &watch() {
    static Watch w;
    return w;
}

// Yields false when GTK has no default settings object, so animations read as off there too. The
// local is a gboolean because g_object_get writes an int through the pointer, which would overrun
// a bool.
bool read_bool(const char *property) {
    GtkSettings *settings = gtk_settings_get_default();
    if (!settings)
        return false;
    gboolean value = FALSE;
    g_object_get(settings, property, &value, nullptr);
    return value;
}

void on_notify(GObject *, GParamSpec *pspec, gpointer) {
    zox_process::ffi_guard::contain([&] {
        Watch &w = watch();
        std::string_view name = g_param_spec_get_name(pspec);
        if (name == kDarkProperty) {
            bool now = read_bool(kDarkProperty);
            // With false stored, a notify that reads true is reported and a second one that reads
            // true is dropped. The new value is stored before the callback runs, so a notify
            // raised from inside the callback compares against the current state.
            if (w.writing || now == w.dark)
                return;
            w.dark = now;
            if (w.on_dark)
                w.on_dark(now);
        } else if (name == kAnimationsProperty) {
            bool now = read_bool(kAnimationsProperty);
            if (now == w.animations)
                return;
            w.animations = now;
            if (w.on_animations)
                w.on_animations(now);
        }
    });
}

// --- the text size ---

constexpr const char *kDpiProperty = "gtk-xft-dpi";
constexpr const char *kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char *kScalingKey = "text-scaling-factor";

struct TextSize {
    std::function<void()> on_change;
    int dpi = 0;
    // Stays 1.0 where the schema is absent, since nothing then updates it.
    double scaling = 1.0;
    GSettings *interface = nullptr; // none without the schema
    bool connected = false;
};

TextSize &text_size() {
    static TextSize t;
    return t;
}

int read_dpi() {
    GtkSettings *settings = gtk_settings_get_default();
    int dpi = 0;
    if (settings)
        g_object_get(settings, kDpiProperty, &dpi, nullptr);
    return dpi;
}

// Carries no value: the two sources, resolution and scaling, share this one callback, which has to
// read whatever it needs.
void report_text_size() {
    if (auto &f = text_size().on_change)
        f();
}

void on_dpi(GObject *, GParamSpec *, gpointer) {
    zox_process::ffi_guard::contain([] {
        int now = read_dpi();
        // The exchange stores the new value and yields the old one in a single step. With 98304
        // stored, a notify that reads 98304 ends here, while 122880 is stored and reported.
        if (now == std::exchange(text_size().dpi, now))
            return;
        report_text_size();
    });
}

void on_scaling(GSettings *settings, const char *, gpointer) {
    zox_process::ffi_guard::contain([&] {
        double now = g_settings_get_double(settings, kScalingKey);
        if (now == std::exchange(text_size().scaling, now))
            return;
        report_text_size();
    });
}

// The desktop's interface settings, when their schema has the key.
GSettings *interface_settings() {
    // GSettings aborts the process when asked for a schema or key that isn't installed, so both
    // are looked up before the object is made.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    g_autoptr(GSettingsSchema) schema =
        source ? g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE) : nullptr;
    if (!schema || !g_settings_schema_has_key(schema, kScalingKey))
        return nullptr;
    // The nulls select the default backend and the schema's own path. The caller owns the returned
    // reference.
    return g_settings_new_full(schema, nullptr, nullptr);
}

// --- the portal ---

struct Portal {
    std::function<void(std::optional<bool>)> on_scheme;
    GDBusConnection *bus = nullptr;
};

// The value may come wrapped once more (the older Read answers v inside v).
std::optional<unsigned> scheme_of(GVariant *value) {
    // Takes a reference of its own, so the loop can release each layer and the caller's value
    // stays untouched. A uint32 1 inside two variants is unwrapped twice and gives 1; a string
    // inside gives nullopt.
    g_autoptr(GVariant) v = g_variant_ref(value);
    while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        // The inner value comes with its own reference, so it outlives the release of its wrapper
        // on the next line.
        GVariant *inner = g_variant_get_variant(v);
        g_variant_unref(v);
        v = inner;
    }
    if (!g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32))
        return std::nullopt;
    return g_variant_get_uint32(v);
}

// A value of the wrong type is dropped without a call. That differs from a valid 0, which does
// reach the callback, as nullopt for "no preference".
void report(Portal *p, GVariant *value) {
    if (auto scheme = scheme_of(value))
        zox_process::ffi_guard::contain([&] { p->on_scheme(scheme_dark(*scheme)); });
}

void on_setting_changed(GDBusConnection *, const char *, const char *, const char *, const char *,
                        GVariant *parameters, gpointer data) {
    const char *ns = nullptr, *key = nullptr;
    g_autoptr(GVariant) value = nullptr;
    // "&s" borrows the strings from parameters, so they are not freed here; "v" returns a new
    // reference, which the autoptr releases.
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    if (std::string_view(ns) == "org.freedesktop.appearance" && std::string_view(key) == "color-scheme")
        report(static_cast<Portal *>(data), value);
}

void on_read(GObject *source, GAsyncResult *result, gpointer data) {
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply)
        return; // no portal, or no such setting: nothing to report
    g_autoptr(GVariant) value = nullptr;
    g_variant_get(reply, "(v)", &value);
    report(static_cast<Portal *>(data), value);
}

void on_bus(GObject *, GAsyncResult *result, gpointer data) {
    auto *p = static_cast<Portal *>(data);
    p->bus = g_bus_get_finish(result, nullptr);
    if (!p->bus)
        return;
    // Subscribing before the Read below leaves no gap in which a change could go unnoticed. The
    // connection reference in p->bus is kept, because the subscription lasts no longer than the
    // connection.
    g_dbus_connection_signal_subscribe(
        p->bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        "/org/freedesktop/portal/desktop", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, p, nullptr);
    // The reply type makes GDBus turn any other shape into an error, so on_read can unpack "(v)"
    // unchecked. The call gives up after 5000 ms; the subscription stays in place even then.
    g_dbus_connection_call(p->bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", "Read",
                           g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_read, p);
}

// Without an address or the runtime folder's socket there is no session bus;
// asking anyway would try to launch one.
bool session_bus_known() {
    // An address that is set but empty counts as unset, and the socket is tried next.
    if (const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char *run = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // The error_code overload answers false on a file system error instead of throwing.
    return run && std::filesystem::exists(std::filesystem::path(run) / "bus", ec);
}

} // namespace

bool settings_prefer_dark() {
    return read_bool(kDarkProperty);
}

// If the flag is false and true is written, the notify is swallowed and true becomes the stored
// value. A later desktop change to false then differs from it and is reported.
void set_settings_prefer_dark(bool dark) {
    GtkSettings *settings = gtk_settings_get_default();
    if (!settings || read_bool(kDarkProperty) == dark)
        return;
    Watch &w = watch();
    w.writing = true;
    g_object_set(settings, kDarkProperty, gboolean(dark), nullptr);
    w.writing = false;
    // A desktop change back to the other side must not look like a duplicate.
    w.dark = dark;
}

bool settings_animations() {
    return read_bool(kAnimationsProperty);
}

// A repeated call replaces both callbacks and refreshes the stored values, but connects the
// signals only once. Without a settings object the connected flag stays false, so a later call can
// still connect.
void watch_settings(std::function<void(bool)> on_dark, std::function<void(bool)> on_animations) {
    Watch &w = watch();
    w.on_dark = std::move(on_dark);
    w.on_animations = std::move(on_animations);
    w.dark = read_bool(kDarkProperty);
    w.animations = read_bool(kAnimationsProperty);
    GtkSettings *settings = gtk_settings_get_default();
    if (!settings || std::exchange(w.connected, true))
        return;
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_notify), nullptr);
    g_signal_connect(settings, "notify::gtk-enable-animations", G_CALLBACK(on_notify), nullptr);
}

// A second call swaps the callback and rereads the resolution, then stops; the scaling needs no
// reread because on_scaling keeps it current.
void watch_text_size(std::function<void()> on_change) {
    TextSize &t = text_size();
    t.on_change = std::move(on_change);
    t.dpi = read_dpi();
    if (std::exchange(t.connected, true))
        return;
    if (GtkSettings *settings = gtk_settings_get_default())
        g_signal_connect(settings, "notify::gtk-xft-dpi", G_CALLBACK(on_dpi), nullptr);
    // Lives as long as the process, as GTK's settings do.
    t.interface = interface_settings();
    if (t.interface) {
        g_signal_connect(t.interface, "changed::text-scaling-factor", G_CALLBACK(on_scaling), nullptr);
        // GSettings tells of changes only to a key read since the handler was connected.
        t.scaling = g_settings_get_double(t.interface, kScalingKey);
    }
}

// The callback must not be empty, as report calls it unchecked. It first runs from the main loop,
// after this function has returned. Each call sets up a subscription of its own and replaces none.
void watch_portal(std::function<void(std::optional<bool>)> on_scheme) {
    if (!session_bus_known())
        return;
    // Lives as long as the process: the signal subscription refers to it.
    auto *p = new Portal{std::move(on_scheme)};
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, p);
}

// Values outside the known ones, such as 3, count as no preference, just like 0.
std::optional<bool> scheme_dark(unsigned scheme) {
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

} // namespace platform::appkit
