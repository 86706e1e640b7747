#pragma once
// A byte budget, read from an integer or a text such as "500MB" or "512MiB".
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_script_protocol::memory {

struct MemorySize {
    std::uint64_t bytes = 0;

    bool operator==(const MemorySize &) const = default;
};

// The byte count the text denotes: a decimal number and an optional unit
// (b, k/kb, m/mb, g/gb, t/tb, kib, mib, gib, tib; any ASCII case), or none when
// the text has another form or the count is not a whole number within 64 bits.
std::optional<std::uint64_t> parse(std::string_view text);

} // namespace zox_script_protocol::memory
