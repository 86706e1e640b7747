#pragma once
// The one way native events leave the backend: to the core's sink, for the
// node a widget was realised for, inside the panic guard.
#include "platform/appkit/widget.h"
#include "zox_spec/event/event.h"
#include "zox_spec/toolkit/node_ops.h"

#include <optional>

namespace zox_toolkit_appkit {

void set_sink(zox_spec::EventSink sink);
// Dropped silently when no sink is installed.
void emit(zox_spec::NodeId node, zox_spec::Event event);
// The node the widget reports for (its TARGETS entry); none once released.
std::optional<zox_spec::NodeId> node_of(platform::appkit::Widget *w);
// Emits for the widget's node, when it still has one.
void emit_for(platform::appkit::Widget *w, zox_spec::Event event);

inline platform::appkit::Widget *widget_of(zox_spec::NativeView v) {
    return reinterpret_cast<platform::appkit::Widget *>(v.raw);
}
inline zox_spec::NativeView view_of(platform::appkit::Widget *w) {
    return zox_spec::NativeView{reinterpret_cast<std::uintptr_t>(w)};
}

} // namespace zox_toolkit_appkit
