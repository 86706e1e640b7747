#include "zox_core/present/task.h"

#include "zox_core/present/present_group.h"

#include "zox_reactive/post/posters.h"

#include <algorithm>
#include <utility>

namespace zox_core::present {

using zox_async::Context;
using zox_async::LocalFuture;
using zox_async::RawWaker;
using zox_async::RawWakerTable;
using zox_async::Waker;

Group &group() {
    auto &g = tls().present;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {

// Each wake posts its own job; jobs for finished tasks find no entry.
void wake_task(std::uint64_t id) {
    zox_reactive::on_main([id] { poll_task(id); });
}

extern const RawWakerTable kTaskWaker;
const RawWakerTable kTaskWaker{
    [](std::uint64_t id) {
        return RawWaker{id, &kTaskWaker};
    },
    [](std::uint64_t id) { wake_task(id); },
    [](std::uint64_t id) { wake_task(id); },
    [](std::uint64_t) {},
};

// Removes every occurrence; true when there was one.
bool take_rewakes(Group &g, std::uint64_t id) {
    return g.rewake.with_mut([&](std::vector<std::uint64_t> &list) {
        auto end = std::remove(list.begin(), list.end(), id);
        bool any = end != list.end();
        list.erase(end, list.end());
        return any;
    });
}

void erase_entry(Group &g, std::uint64_t id) {
    // The entry holds no future while its poll runs, so erasing drops nothing here.
    g.tasks.with_mut([&](auto &map) { map.erase(id); });
}

} // namespace

RawWaker raw_waker(std::uint64_t id) {
    return RawWaker{id, &kTaskWaker};
}

bool TaskHandle::is_finished() const {
    if (id_ == 0 || tls_gone())
        return true;
    return !group().tasks.with([&](const auto &map) { return map.contains(id_); });
}

void TaskHandle::abort() const {
    if (id_ == 0 || tls_gone())
        return;
    LocalFuture dropped;
    group().tasks.with_mut([&](auto &map) {
        auto it = map.find(id_);
        if (it == map.end())
            return;
        dropped = std::move(it->second);
        map.erase(it);
    });
    // Dropped here, with no table borrowed: its drop steps may use the executor.
}

TaskHandle task(LocalFuture future) {
    if (tls_gone())
        return TaskHandle();
    Group &g = group();
    if (g.shutting_down)
        return TaskHandle(); // the future is dropped unpolled
    std::uint64_t id = g.next_task++;
    LocalFuture previous;
    g.tasks.with_mut([&](auto &map) {
        auto &slot = map[id];
        previous = std::exchange(slot, std::move(future));
    });
    previous.reset();
    poll_task(id);
    return TaskHandle(id);
}

void poll_task(std::uint64_t id) {
    if (tls_gone())
        return;
    Group &g = group();
    if (g.shutting_down)
        return;
    LocalFuture future;
    bool has_entry = g.tasks.with_mut([&](auto &map) {
        auto it = map.find(id);
        if (it == map.end())
            return false;
        future = std::move(it->second);
        return true;
    });
    if (!future) {
        // Either gone, or polling further up the stack: that loop polls again.
        if (has_entry)
            g.rewake.with_mut([&](std::vector<std::uint64_t> &list) { list.push_back(id); });
        return;
    }
    Waker waker = Waker::from_raw(raw_waker(id));
    Context cx(waker);
    for (;;) {
        bool ready;
        try {
            ready = future->poll(cx).is_ready();
        } catch (...) {
            // A task whose poll failed is gone: left in place with no future it
            // would never finish, and each later wake would grow the rewake list.
            erase_entry(g, id);
            take_rewakes(g, id);
            future.reset();
            throw;
        }
        if (ready) {
            erase_entry(g, id);
            take_rewakes(g, id);
            return; // the waker goes first, then the future
        }
        if (take_rewakes(g, id))
            continue;
        g.tasks.with_mut([&](auto &map) {
            auto it = map.find(id);
            if (it != map.end())
                it->second = std::move(future);
        });
        // Aborted during its poll: the future is still here and dropped on return.
        return;
    }
}

void shutdown_tasks() {
    if (tls_gone())
        return;
    Group &g = group();
    if (std::exchange(g.shutting_down, true))
        return;
    std::unordered_map<std::uint64_t, LocalFuture> taken;
    g.tasks.with_mut([&](auto &map) { taken.swap(map); });
    g.rewake.with_mut([](std::vector<std::uint64_t> &list) { list.clear(); });
    taken.clear(); // with no table borrowed
}

bool shutting_down() {
    return !tls_gone() && group().shutting_down;
}

void resume_tasks_after_remount() {
    if (tls_gone())
        return;
    group().shutting_down = false;
}

zox_async::Poll<void> Sleep::poll(Context &cx) {
    if (shared_->fired.load(std::memory_order_acquire))
        return zox_async::Poll<void>::ready();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->waker = cx.waker();
    }
    if (!started_) {
        started_ = true;
        zox_reactive::on_main_delayed(ms_, [shared = shared_] {
            shared->fired.store(true);
            std::optional<Waker> waker;
            {
                std::lock_guard lock(shared->mutex);
                waker = std::move(shared->waker);
                shared->waker.reset();
            }
            if (waker)
                std::move(*waker).wake_by_value();
        });
    }
    return zox_async::Poll<void>::pending();
}

Sleep sleep(std::uint32_t ms) {
    return Sleep(ms);
}

} // namespace zox_core::present
