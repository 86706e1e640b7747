#pragma once
// Files handed to the application to open. Batches may arrive on any thread
// and wait in a process-wide queue until a handler is registered.
#include "zox_core/documents/documents_group.h"

#include <string>
#include <vector>

namespace zox_core::documents {

// Any thread. Entries that are URLs other than file: URLs go to the URL
// queue; the rest, in order, are queued as one batch (an empty one is not).
void request_open_files(std::vector<std::string> paths);
// Replaces the handler; the current scope's disposal removes it unless a
// newer one replaced it. Batches queued before it are delivered.
void on_open_files(std::function<void(const std::vector<std::string> &paths)> handler);
void drain_open_files();

// Whether the entry is a URL by its scheme ("x:" with 2 or more scheme characters).
bool is_url(const std::string &entry);
std::size_t queued_batches();

// The files and links named on the command line at launch.
std::vector<std::string> take_launch_files();

} // namespace zox_core::documents
