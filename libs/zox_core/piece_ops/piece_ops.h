#pragma once
// Named operations a piece kind publishes, invoked on any node of that kind
// from outside the piece (automation sends a name and a text, and hears back later).
#include "zox_core/tree/rnode.h"

#include "zox_process/core/borrow_cell.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zox_core::piece_ops {

// Called at most once; dropping it unrun means no answer.
using Reply = std::move_only_function<void(std::expected<std::string, std::string>)>;
using Handler = std::shared_ptr<const std::function<void(RNode node, std::string argument, Reply reply)>>;

// Kinds and names are texts that live for the whole program.
void register_piece_operation(std::string_view kind, std::string_view name, Handler handler);
// False, with the reply dropped uncalled, when the node is gone or its kind has no such operation.
bool piece_operation(RNode node, std::string_view name, std::string argument, Reply reply);

struct KeyHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view> &k) const noexcept {
        return std::hash<std::string_view>{}(k.first) * 31 + std::hash<std::string_view>{}(k.second);
    }
};

// The thread's operations, kept in the core's state root.
struct Registry {
    zox_process::BorrowCell<
        std::unordered_map<std::pair<std::string_view, std::string_view>, Handler, KeyHash>>
        handlers;
};

} // namespace zox_core::piece_ops
