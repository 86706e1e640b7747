/*
 * Defines the records that navigation containers and back handlers register, and the Group that
 * holds them for one thread. Each registration is stored as a token paired with a shared pointer,
 * so a record copied out of its list stays alive even if its entry is erased meanwhile. The
 * records are bundles of callbacks, which lets the lists treat every container alike.
 */
#pragma once
// The navigation module's per-thread slots.
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/rnode.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::nav {

using NavToken = std::uint64_t;
using RouteParams = std::vector<std::pair<std::string, std::string>>;

// A navigation container's record.
struct NavController {
    std::function<bool(const std::string &segment)> open; // "" is the root
    std::function<bool(bool)> back;
    std::function<std::string()> segment;
    std::function<bool(const std::string &segment)> open_pending;
    std::function<std::vector<std::string>()> path;
    std::function<std::uint64_t()> layer;
    std::function<bool()> active;
    std::size_t depth = 0;
};

struct BackHandler {
    RNode node;
    std::function<std::uint64_t()> priority;
    std::function<bool()> page_active;
    std::function<bool()> enabled;
    std::function<void()> action;
};

// How navigation state is persisted; the application installs one.
class NavStore {
public:
    virtual ~NavStore() = default;
    // An empty optional can tell a key without a value from one whose saved text is empty.
    virtual std::optional<std::string> load(const std::string &key) = 0;
    virtual void save(const std::string &key, const std::string &value) = 0;
};

using NavObserver = std::shared_ptr<
    const std::function<void(const std::string &route, const std::optional<std::string> &detail)>>;

struct Group {
    zox_process::BorrowCell<std::vector<std::pair<NavToken, std::shared_ptr<NavController>>>> nav_stack;
    zox_process::BorrowCell<std::vector<std::pair<NavToken, std::shared_ptr<NavController>>>> fallback_nav;
    zox_process::BorrowCell<std::vector<std::pair<NavToken, std::shared_ptr<BackHandler>>>> back_handlers;
    zox_process::BorrowCell<std::optional<std::string>> launch_deeplink;
    zox_process::BorrowCell<std::vector<std::string>> pending;
    zox_process::BorrowCell<std::string> last_route;
    // Starts as an empty list instead of null, so the first reader can dereference it. The list is
    // const behind a shared pointer: new parameters mean a new list, and a holder of the old
    // pointer keeps what it read.
    zox_process::BorrowCell<std::shared_ptr<const RouteParams>> params{std::make_shared<const RouteParams>()};
    NavToken next_token = 1;
    zox_process::BorrowCell<std::shared_ptr<NavStore>> store;
    zox_process::BorrowCell<NavObserver> observer;
    bool back_armed = false;
};

Group &group();

} // namespace zox_core::nav
