#pragma once
// SHA-256 (FIPS 180-4), fed incrementally.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zox_process::sha256 {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);
    // Pads the tail and returns the digest; the hasher is used up.
    Digest finalize() &&;

    // The compression function over one 64-byte block.
    static void compress(std::array<std::uint32_t, 8> &state, const std::uint8_t *block);

private:
    std::array<std::uint8_t, 64> buffer_{};
    std::array<std::uint32_t, 8> state_;
    std::size_t buffered_ = 0;
    std::uint64_t total_ = 0;
};

} // namespace zox_process::sha256
