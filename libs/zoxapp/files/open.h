#pragma once
// Opening a document: read off the main thread, checked as text, recorded,
// streamed to the page and announced to it.
#include "zoxapp/files/files.h"
#include "zoxapp/files/open_error.h"
#include "zoxapp/protocol/page.h"

#include "zox_async/coro/async.h"

#include <expected>

namespace zoxapp::files {

// Nothing, or why the file did not open; the caller logs it and tells the page "Open".
zox_async::Async<std::expected<void, OpenError>> open(SharedFiles files, SharedPage page, FileUrl location);

// "opening `<location>`: <describe(error)>" at warning level.
void log_open_failure(const FileUrl &location, const OpenError &error);

// Reads a file handed over before the page is ready, as a main-thread task,
// so that its open after the page's start finds the text already read. Only
// a regular file is read; one that is not, or is no text, is left to its open.
void read_ahead(SharedFiles files, std::string path);

} // namespace zoxapp::files
