#pragma once
// Opening a document: read off the main thread, checked as text, recorded,
// streamed to the page and announced to it.
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"

#include "zox_async/coro/async.h"

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace zoxapp::files {

// A file above this size crosses to the page in parts of this size, side by side.
inline constexpr std::size_t kPartBytes = 4u << 20;

// Null, or the error "Open".
zox_async::Async<std::expected<void, std::string>> open(SharedFiles files, SharedPage page, FileUrl location);

} // namespace zoxapp::files

namespace zoxapp {

// Opens each path in order as a main-thread task; a path that fails is
// reported to the page with "error" and the next one is tried.
void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths);

} // namespace zoxapp
