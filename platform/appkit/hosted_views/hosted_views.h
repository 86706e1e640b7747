#pragma once
// Hosted views: native GTK widgets that an application registers by name and a
// host embeds through two plain C functions. A factory is registered under the
// provider name its view name maps to; a name without one gets a red
// placeholder label. Views made with a key are kept for the process and shown
// in one place at a time.
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::appkit::hosted_views {

// Absent when the host passed no properties.
using Props = std::optional<std::string>;
using Factory = std::function<Widget *(const Props &props)>;
using Update = std::function<void(Widget *view, const Props &props)>;

// "ZoxView_" and the name with every "." replaced by "_".
std::string provider_name(std::string_view name);
// Registers (or replaces) the provider for the view name; main thread only.
void register_view(std::string_view name, Factory make, Update update = {});

} // namespace platform::appkit::hosted_views

extern "C" {
// name, props and key are NUL-terminated UTF-8 (invalid sequences become
// replacement characters); props and key may be null. A null name counts as
// the missing provider "?". Returns the view; a reused keyed view is first
// taken out of its parent and given the new properties.
GtkWidget *zox_swiftui_make(const char *name, const char *props, const char *key);
// Hands new properties (null: absent) to a view zox_swiftui_make returned.
void zox_swiftui_update(GtkWidget *view, const char *props);
}
