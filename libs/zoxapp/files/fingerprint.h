#pragma once
// What a file held when last read or written, as its length and SHA-256:
// exact enough to tell any change on disk, without keeping a second copy of
// a document the page already holds.
#include <array>
#include <cstdint>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace zoxapp::files {

struct Fingerprint {
    std::uint64_t size = 0;
    std::array<std::uint8_t, 32> digest{};

    static Fingerprint of(std::string_view bytes);
    bool operator==(const Fingerprint &) const = default;
};

// The fingerprint of bytes given a piece at a time. OpenSSL's SHA-256 uses
// the processor's SHA instructions: 32 MiB take about 16 ms, where a
// portable one takes 90, and a save hashes the file on disk and its new text.
class FingerprintHash {
public:
    FingerprintHash();
    ~FingerprintHash();
    FingerprintHash(const FingerprintHash &) = delete;
    FingerprintHash &operator=(const FingerprintHash &) = delete;

    void update(std::string_view bytes);
    Fingerprint finish() &&;

private:
    EVP_MD_CTX *context_;
    std::uint64_t size_ = 0;
};

} // namespace zoxapp::files
