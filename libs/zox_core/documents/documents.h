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

// The files and links an argument list names, in argument order: every
// argument after "--zox-open-files"; the one after "--zox-open-url" or
// "--zox-open-file"; any other that does not begin with "-" and holds "://" or
// names an existing regular file.
std::vector<std::string> launch_files_in(const std::vector<std::string> &args);
// The files and links on this process's command line; only the first call
// answers them, later ones answer nothing.
std::vector<std::string> take_launch_files();
// A second launch's arguments: what they name is queued for opening, then the
// focused window (else the first one) comes to the front. Main thread.
void forward_launch_args(std::vector<std::string> args);

} // namespace zox_core::documents
