#pragma once
// Opening the files a command line or another instance hands the editor.
#include "zoxapp/files/files.h"
#include "zoxapp/protocol/page.h"

#include <string>
#include <vector>

namespace zoxapp {

// Opens each path in order as a main-thread task; a path that fails (a
// missing path, a folder or other file that is not a regular one, a text
// that will not open) is logged with its cause and reported to the page with
// "error" as {"key": "open_error", "name": its file name}, and the next one is tried.
void deliver(files::SharedFiles files, SharedPage page, std::vector<std::string> paths);

} // namespace zoxapp
