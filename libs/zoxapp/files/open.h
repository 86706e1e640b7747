#pragma once
// Opening a document: read off the main thread, checked as text, recorded,
// streamed to the page and announced to it.
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"

#include "zox_async/coro/async.h"

#include <expected>
#include <string>
#include <vector>

namespace zoxapp::files {

// Null, or the error "Open".
zox_async::Async<std::expected<void, std::string>> open(SharedFiles files, SharedPage page, FileUrl location);

// Reads a file handed over before the page is ready, as a main-thread task,
// so that its open after the page's start finds the text already read. Only
// a regular file is read; one that is not, or is no text, is left to its open.
void read_ahead(SharedFiles files, std::string path);

} // namespace zoxapp::files

namespace zoxapp {

// Opens each path in order as a main-thread task; a path that fails (a
// missing path, a folder or other file that is not a regular one, a text
// that will not open) is reported to the page with "error" as
// {"key": "open_error", "name": its file name}, and the next one is tried.
void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths);

} // namespace zoxapp
