#include "zox_toolkit_appkit/views/emit.h"

#include "zox_toolkit_appkit/tables/view_tables.h"

#include "zox_process/ffi_guard/contain.h"

namespace zox_toolkit_appkit {
namespace {

zox_spec::EventSink &sink() {
    thread_local zox_spec::EventSink s;
    return s;
}

} // namespace

void set_sink(zox_spec::EventSink s) {
    sink() = std::move(s);
}

void emit(zox_spec::NodeId node, zox_spec::Event event) {
    zox_process::ffi_guard::contain([&] {
        if (sink())
            sink()(node, std::move(event));
    });
}

std::optional<zox_spec::NodeId> node_of(platform::appkit::Widget *w) {
    return tables().targets.get(key_of(view_of(w)));
}

void emit_for(platform::appkit::Widget *w, zox_spec::Event event) {
    if (auto node = node_of(w))
        emit(*node, std::move(event));
}

} // namespace zox_toolkit_appkit
