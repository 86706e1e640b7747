#pragma once
// The process-wide registry of declared element ids: repeated declarations of a
// name merge when they agree; the first disagreement is kept as the answer.
#include "zox_core/ids/element_id.h"

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace zox_core::element_id {

struct RegisteredId {
    std::string name;
    std::string package;
    std::string version;
    std::vector<std::string> locations; // "file:line", sorted, no duplicates
    bool keyed = false;

    friend bool operator==(const RegisteredId &, const RegisteredId &) = default;
};

using Registry = std::expected<std::vector<RegisteredId>, std::string>;

// The registry of a list of declarations, sorted by name; pure.
Registry build_registry(std::span<const Declaration> declarations);

// The registry of this program's static registrations, built once (concurrent
// first callers wait for it). The list is shared; the message is copied.
std::expected<const std::vector<RegisteredId> *, std::string> registry();

} // namespace zox_core::element_id
