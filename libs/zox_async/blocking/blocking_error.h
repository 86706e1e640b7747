#pragma once
#include <cstdint>
#include <ostream>
#include <string_view>

namespace zox_async {

// Why a blocking job gave no value.
enum class BlockingError : std::uint8_t {
    Panicked, // the job panicked
    Closed,   // the job never delivered: dropped unrun, or the result was already taken
};

// The display text, e.g. "the blocking job panicked".
std::string_view message(BlockingError error);
// The variant's name, e.g. "Panicked".
std::string_view debug_name(BlockingError error);
std::ostream &operator<<(std::ostream &out, BlockingError error);

} // namespace zox_async
