#pragma once
// The documents module's per-thread slot: the handler of files to open.
#include "zox_core/state/tls_root.h"

#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zox_core::documents {

using OpenFilesHandler = std::shared_ptr<const std::function<void(const std::vector<std::string> &paths)>>;

struct Group {
    zox_process::BorrowCell<OpenFilesHandler> handler;
};

Group &group();

} // namespace zox_core::documents
