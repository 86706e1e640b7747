#pragma once
// What a file held when last read or written, as its length and SHA-256:
// exact enough to tell any change on disk, without keeping a second copy of
// a document the page already holds.
#include "zox_process/encoding/sha256.h"

#include <cstdint>
#include <string_view>

namespace zoxapp::files {

struct Fingerprint {
    std::uint64_t size = 0;
    zox_process::sha256::Digest digest{};

    static Fingerprint of(std::string_view bytes);
    bool operator==(const Fingerprint &) const = default;
};

} // namespace zoxapp::files
