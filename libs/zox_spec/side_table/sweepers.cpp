#include "zox_spec/side_table/sweepers.h"

#include "zox_process/core/borrow_cell.h"

#include <vector>

namespace zox_spec::sidetable {

namespace {

using SweeperList = std::vector<std::shared_ptr<const Sweeper>>;

// The per-thread sweeper list. Its flag outlives it (trivially destructible), so
// a use from a late thread-exit destructor stops cleanly instead of touching freed memory.
struct SweeperRoot {
    zox_process::BorrowCell<SweeperList> list;
    static thread_local bool destroyed;
    ~SweeperRoot() { destroyed = true; }
};

thread_local bool SweeperRoot::destroyed = false;

zox_process::BorrowCell<SweeperList> &sweepers() {
    if (SweeperRoot::destroyed)
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    thread_local SweeperRoot root;
    return root.list;
}

} // namespace

void sweep(Key key) {
    SweeperList snapshot = sweepers().with([](const SweeperList &list) { return list; });
    for (auto &sweeper : snapshot) {
        (*sweeper)(key);
        sweeper.reset(); // drop each reference right after its call
    }
}

namespace detail {

void register_sweeper(std::shared_ptr<const Sweeper> sweeper) {
    sweepers().with_mut([&](SweeperList &list) { list.push_back(std::move(sweeper)); });
}

} // namespace detail

} // namespace zox_spec::sidetable
