/*
 * Forwards each call to detail::Api, moving callbacks along, so queues, hooks and flush state are
 * kept by the kernel runtime.
 */
#include "zox_reactive/batch.h"

namespace zox_reactive {

using detail::Api;

void flush_now() {
    Api::flush_now();
}

void at_turn_end(std::move_only_function<void()> f) {
    Api::at_turn_end(std::move(f));
}

void on_turn_end(std::function<void()> f) {
    Api::on_turn_end(std::move(f));
}

void install_scheduler(std::function<void()> f) {
    Api::install_scheduler(std::move(f));
}

} // namespace zox_reactive
