/*
 * Keeps the state of the current navigation in a cell and tells the callback about its changes.
 * start opens a navigation with a new id, progress may open one or report a redirect, and finish
 * or failed closes it. Without a callback nothing is recorded, and finish passes its address
 * straight through.
 */
#include "zox_piece_webview/navigation/observer.h"
#include "zox_piece_webview/navigation/navigation.h"

#include "zox_core/frame/frame.h"
#include "zox_reactive/untrack.h"

#include <algorithm>

namespace zox_piece_webview::navigation {

Observer::Observer(NavigationCallback callback)
    : cell_(std::make_shared<Cell>()),
      callback_(callback ? std::make_shared<NavigationCallback>(std::move(callback)) : nullptr) {}

bool Observer::listening() const {
    return callback_ != nullptr;
}
bool Observer::active() const {
    return cell_->active;
}
std::uint64_t Observer::current_id() const {
    return cell_->id;
}

std::uint64_t Observer::start(std::string url, bool tagged) const {
    if (!callback_)
        return 0;
    // Ids begin at 1, so the 0 returned above means that there is no callback.
    cell_->id += 1;
    cell_->start = zox_core::frame::now_secs();
    cell_->active = true;
    cell_->tagged = tagged;
    cell_->url = std::move(url);
    emit({NavigationKind::Started{}});
    return cell_->id;
}

void Observer::reload() const {
    if (!callback_)
        return;
    // The id and the url stay, so the reports of a tagged document still match after a reload.
    cell_->start = zox_core::frame::now_secs();
    cell_->active = true;
    emit({NavigationKind::Started{}});
}

void Observer::progress(const PageState &state) const {
    if (!callback_ || !state.loading || state.url.empty())
        return;
    if (cell_->tagged) {
        // The view is loading the same document again by itself. A new id here would make its
        // finish report look like one of an older document.
        if (!cell_->active && document_id(state.url) == cell_->id)
            reload();
        return;
    }
    if (!cell_->active) {
        start(state.url, false);
    } else if (state.url != cell_->url) {
        cell_->url = state.url;
        emit({NavigationKind::Redirected{}});
    }
}

std::optional<std::string> Observer::finish(std::string url) const {
    if (!callback_)
        return url;
    if (cell_->tagged) {
        if (document_id(url) != cell_->id)
            return std::nullopt;
    } else {
        cell_->url = std::move(url);
    }
    cell_->active = false;
    emit({NavigationKind::Finished{}});
    // For a tagged document this is the address given to start, not the reported one with the id
    // in it.
    return cell_->url;
}

void Observer::failed(const LoadError &error) const {
    if (!callback_)
        return;
    if (cell_->tagged && document_id(error.url) != cell_->id)
        return;
    cell_->active = false;
    emit({NavigationKind::Failed{error}});
}

void Observer::emit(NavigationKind kind) const {
    if (!callback_)
        return;
    const double now = zox_core::frame::now_secs();
    // The event holds copies of the cell's values, so a callback that starts another navigation
    // does not change the event it is reading.
    NavigationEvent event{std::move(kind), cell_->url, cell_->id, cell_->start,
                          std::max(0.0, now - cell_->start)};
    // Nothing of the cell is held while the application runs.
    auto callback = callback_;
    zox_reactive::untrack([&] { (*callback)(event); });
}

} // namespace zox_piece_webview::navigation
