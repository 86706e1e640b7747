/*
 * Turns a dialog request into a future and matches the answer to it by request id. The first poll
 * puts an entry in the thread's pending table and, in native mode, asks the toolkit to show the
 * dialog. An answer removes the entry, fills the cell shared with the future and wakes the waiting
 * task, whose next poll takes the result. A future destroyed before its answer removes its own
 * entry.
 */
#include "zox_core/present/present.h"

#include "zox_core/present/present_group.h"
#include "zox_core/tree/tree_access.h"

#include <cstdlib>
#include <cstring>

namespace zox_core::present {

using zox_async::Poll;
using zox_spec::PresentResult;

namespace {
// Empties the cell as it reads, so an answer is delivered to one poll only.
std::optional<PresentResult> take_answer(PendingShared &shared) {
    return shared.answer.with_mut([](auto &a) { return std::exchange(a, std::nullopt); });
}

// Withdraws a dialog whose future went away unanswered.
void withdraw(std::uint64_t id) {
    // Holds the entry past the borrow, so its spec and shared cell are destroyed with the table
    // free.
    std::optional<PendingEntry> removed;
    group().pending.with_mut([&](auto &map) {
        auto it = map.find(id);
        if (it == map.end())
            return;
        removed = std::move(it->second);
        map.erase(it);
    });
    // Only a shown dialog has anything to take off screen; a scripted one ends with its entry.
    if (removed && removed->shown)
        run_posted_or_defer([id] { try_with_tree([&](TreeOps &tree) { tree.app().dismiss(id); }); });
}
} // namespace

PresentFuture::PresentFuture(zox_spec::PresentSpec spec)
    : spec_(std::move(spec)), shared_(std::make_shared<PendingShared>()), id_(group().next_req++) {}

// Clearing the source's registered flag leaves one owner of the table entry, so destroying the
// moved-from future does not withdraw the dialog.
PresentFuture::PresentFuture(PresentFuture &&other) noexcept
    : spec_(std::move(other.spec_)), shared_(std::move(other.shared_)), id_(other.id_),
      registered_(std::exchange(other.registered_, false)), completed_(other.completed_) {}

PresentFuture::~PresentFuture() {
    // Without registration there is no entry, and after completion the entry was already removed
    // by the answer.
    if (!registered_ || completed_ || tls_gone())
        return;
    try {
        // The future may be destroyed while the table is borrowed, where erasing would clash with
        // that borrow. The later job captures the id alone, because this object is gone by then.
        if (group().pending.is_borrowed())
            run_posted_or_defer([id = id_] { withdraw(id); });
        else
            withdraw(id_);
    } catch (...) {
        // A drop step never throws; the dialog then stays until answered.
    }
}

Poll<PresentResult> PresentFuture::poll(zox_async::Context &cx) {
    if (auto answer = take_answer(*shared_)) {
        completed_ = true;
        return Poll<PresentResult>::ready(std::move(*answer));
    }
    if (!registered_) {
        registered_ = true;
        zox_spec::PresentSpec spec = std::move(*spec_);
        spec_.reset();
        bool shown = presentation_mode() == PresentationMode::Native;
        // The entry gets a copy of the spec, since the local one is still passed to the toolkit
        // below. It must be in the table before that call, or an answer given inside the call
        // would find no entry and be lost.
        PendingEntry entry{spec, shared_, shown};
        std::optional<PendingEntry> replaced;
        group().pending.with_mut([&](auto &map) {
            auto [it, inserted] = map.try_emplace(id_, std::move(entry));
            // try_emplace leaves its argument unmoved when the key exists, so the entry is still
            // whole here.
            if (!inserted) {
                replaced = std::move(it->second);
                it->second = std::move(entry);
            }
        });
        if (shown)
            with_tree([&](TreeOps &tree) { tree.app().present(id_, spec); });
        // The toolkit may have answered inside present.
        if (auto answer = take_answer(*shared_)) {
            completed_ = true;
            return Poll<PresentResult>::ready(std::move(*answer));
        }
    }
    // Replaced on every pending poll, so the wake goes to whoever polled last.
    shared_->waker.with_mut([&](auto &w) { w = cx.waker(); });
    return Poll<PresentResult>::pending();
}

PresentFuture present(zox_spec::PresentSpec spec) {
    return PresentFuture(std::move(spec));
}

void resolve_presentation(std::uint64_t request, const PresentResult &result) {
    std::optional<PendingEntry> entry;
    group().pending.with_mut([&](auto &map) {
        auto it = map.find(request);
        if (it == map.end())
            return;
        // Removing the entry first makes a second answer for the same id a no-op.
        entry = std::move(it->second);
        map.erase(it);
    });
    if (!entry)
        return;
    // The answer is stored before the wake, so the poll that follows finds it. The waker is taken
    // out and run after its cell is released.
    entry->shared->answer.with_mut([&](auto &a) { a = result; });
    auto waker = entry->shared->waker.with_mut([](auto &w) { return std::exchange(w, std::nullopt); });
    if (waker)
        std::move(*waker).wake_by_value();
}

bool respond_presentation(std::uint64_t request, PresentResult result) {
    // Read before resolving, because resolving erases the entry that holds the flag.
    std::optional<bool> shown = group().pending.with([&](const auto &map) -> std::optional<bool> {
        auto it = map.find(request);
        if (it == map.end())
            return std::nullopt;
        return it->second.shown;
    });
    if (!shown)
        return false;
    resolve_presentation(request, result);
    if (*shown)
        with_tree([&](TreeOps &tree) { tree.app().dismiss(request); });
    return true;
}

std::optional<std::pair<std::uint64_t, zox_spec::PresentSpec>> pending_presentation() {
    return group().pending.with(
        [](const auto &map) -> std::optional<std::pair<std::uint64_t, zox_spec::PresentSpec>> {
            if (map.empty())
                return std::nullopt;
            // The map is ordered by id and ids grow as futures are created, so the last entry is
            // the newest request. With 3 and 5 pending this gives 5, even if 3 was polled later.
            auto last = std::prev(map.end());
            return std::pair(last->first, last->second.spec);
        });
}

PresentationMode presentation_mode() {
    Group &g = group();
    // The environment is read once at most; a mode set earlier keeps it from being read at all.
    if (!g.mode) {
        const char *value = std::getenv("ZOX_TEST_DIALOGS");
        g.mode = value && std::strcmp(value, "scripted") == 0 ? PresentationMode::Scripted
                                                              : PresentationMode::Native;
    }
    return *g.mode;
}

std::expected<void, std::string> set_presentation_mode(PresentationMode mode) {
    bool any = group().pending.with([](const auto &map) { return !map.empty(); });
    // Setting the current mode again succeeds even with dialogs pending; only a real change needs
    // an empty table.
    if (mode != presentation_mode() && any)
        return std::unexpected(std::string(kModeChangeRefused));
    group().mode = mode;
    return {};
}

// Has no effect once presentation_mode has run, since that call settles the mode.
void init_presentation_mode(PresentationMode mode) {
    if (!group().mode)
        group().mode = mode;
}

} // namespace zox_core::present
