#pragma once
// URLs handed to the application. Until the URL services land no URL handler
// is registered, so queued URLs drain into nothing.
#include <string_view>

namespace zox_core::urls {

// Queues the URL (empty is ignored).
void request_open_url(std::string_view url);
// Main thread: hands the queued URLs to the URL handlers.
void drain();

} // namespace zox_core::urls
