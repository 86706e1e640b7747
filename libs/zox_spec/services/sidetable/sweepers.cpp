#include "zox_spec/services/sidetable/sweepers.h"

#include "zox_spec/detail/thread_state.h"

#include <type_traits>
#include <vector>

namespace zox_spec::sidetable {

namespace {

using SweeperList = std::vector<std::shared_ptr<const Sweeper>>;

// The library's state root spells the list in plain types.
static_assert(
    std::is_same_v<decltype(zox_spec::detail::ThreadState::sweepers), zox_process::BorrowCell<SweeperList>>);

zox_process::BorrowCell<SweeperList> &sweepers() {
    return zox_spec::detail::thread_state().sweepers;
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
