#include "zox_part_clipboard/pasteboard/general_pasteboard.h"

#include <mutex>
#include <utility>

namespace zox_part_clipboard {
namespace {

struct General {
    std::mutex lock;
    std::shared_ptr<Pasteboard> pasteboard;
};

General &general() {
    static General state;
    return state;
}

} // namespace

void install_pasteboard(std::shared_ptr<Pasteboard> pasteboard) {
    std::shared_ptr<Pasteboard> previous;
    {
        std::lock_guard guard(general().lock);
        previous = std::exchange(general().pasteboard, std::move(pasteboard));
    }
    // The old pasteboard is released outside the lock, in case its teardown
    // reaches the clipboard again.
}

namespace detail {

void with_pasteboard(const std::function<void(Pasteboard *)> &f) {
    std::lock_guard guard(general().lock);
    f(general().pasteboard.get());
}

} // namespace detail

} // namespace zox_part_clipboard
