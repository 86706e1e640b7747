#pragma once
// The urls module's per-thread slots: the handlers offered URLs and shared texts.
#include "zox_core/state/tls_root.h"

#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zox_core::urls {

using UrlHandler = std::shared_ptr<const std::function<bool(const std::string &url)>>;
using SharedTextHandler = std::shared_ptr<const std::function<void(const std::string &text)>>;

struct Group {
    zox_process::BorrowCell<std::vector<UrlHandler>> handlers;
    zox_process::BorrowCell<std::vector<SharedTextHandler>> shared_handlers;
};

Group &group();

} // namespace zox_core::urls
