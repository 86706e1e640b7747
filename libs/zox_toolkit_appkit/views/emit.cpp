#include "zox_toolkit_appkit/views/emit.h"

#include "zox_toolkit_appkit/tables/view_tables.h"

#include "zox_process/ffi_guard/contain.h"

#include <memory>

namespace zox_toolkit_appkit {
namespace {

// Shared, so emit can hold the running sink while the slot is replaced.
std::shared_ptr<const zox_spec::EventSink> &sink() {
    thread_local std::shared_ptr<const zox_spec::EventSink> s;
    return s;
}

} // namespace

void set_sink(zox_spec::EventSink s) {
    sink() = s ? std::make_shared<const zox_spec::EventSink>(std::move(s)) : nullptr;
}

void emit(zox_spec::NodeId node, zox_spec::Event event) {
    zox_process::ffi_guard::contain([&] {
        // A copy runs, so a sink that installs another sink (or emits again)
        // does not destroy the function it is running in.
        std::shared_ptr<const zox_spec::EventSink> running = sink();
        if (running)
            (*running)(node, std::move(event));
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
