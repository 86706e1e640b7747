#pragma once
// Files handed to the application. Until the document services land nothing
// is named at launch and no open-files handler is registered, so the queue
// drains into nothing.
#include <string>
#include <vector>

namespace zox_core::documents {

// The files and links named on the command line at launch.
std::vector<std::string> take_launch_files();
// Any thread: queues the paths for the open-files handler.
void request_open_files(std::vector<std::string> paths);
// Main thread: hands the queue to the open-files handler.
void drain_open_files();

} // namespace zox_core::documents
