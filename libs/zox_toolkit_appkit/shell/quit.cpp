/*
 * Keeps the set of windows a quit still waits for and calls the quit hook when that set runs
 * empty; closed takes a window out, and settled gives the quit up if any are left.
 */
#include "zox_toolkit_appkit/shell/quit.h"

namespace zox_toolkit_appkit::shell {

void QuitHandshake::request(const std::vector<WindowKey> &open) {
    std::vector<WindowKey> fresh;
    for (WindowKey w : open)
        if (waiting_.insert(w).second)
            fresh.push_back(w);
    // Every key is in waiting_ and pending_ is set before the first ask, so a close hook that
    // calls closed at once cannot end the program while other windows are still to be asked.
    pending_ = true;
    for (WindowKey w : fresh)
        if (hooks_.ask(w))
            hooks_.close(w);
    finish_if_done();
}

void QuitHandshake::closed(WindowKey window) {
    if (waiting_.erase(window))
        finish_if_done();
}

void QuitHandshake::settled() {
    if (!pending_ || waiting_.empty())
        return;
    pending_ = false;
    waiting_.clear();
}

void QuitHandshake::finish_if_done() {
    if (!pending_ || !waiting_.empty())
        return;
    // Cleared before the hook runs: if the last close already finished the quit from inside
    // request, the check at its end finds nothing pending and quit is called once.
    pending_ = false;
    hooks_.quit();
}

} // namespace zox_toolkit_appkit::shell
