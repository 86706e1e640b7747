#pragma once
// What a file held when last read or written, as its length and a SHA-256
// digest: exact enough to tell any change on disk, without keeping a second
// copy of a document the page already holds.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace zoxapp::files {

using Digest = std::array<std::uint8_t, 32>;

// SHA-256 fed a piece at a time. OpenSSL's uses the processor's SHA
// instructions: about 2 GB/s, where a portable one makes 0.35.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void update(std::string_view bytes);
    Digest finish() &&;

private:
    EVP_MD_CTX *context_;
};

// The digest is the SHA-256 of the SHA-256s of the text's 8 MiB segments,
// which are hashed at once on threads of their own: a save checks the file
// on disk before it writes, and a 32 MiB text would take 16 ms in one piece.
inline constexpr std::uint64_t kFingerprintSegment = 8 << 20;

struct Fingerprint {
    std::uint64_t size = 0;
    Digest digest{};

    static Fingerprint of(std::string_view bytes);
    bool operator==(const Fingerprint &) const = default;
};

// Feeds the bytes [from, to) of the text to the hash; false gives up.
using SegmentReader = std::function<bool(std::uint64_t from, std::uint64_t to, Sha256 &hash)>;
// The fingerprint of a text of `size` bytes read segment by segment (each
// perhaps on another thread); nothing when a read gave up.
std::optional<Fingerprint> fingerprint_of(std::uint64_t size, const SegmentReader &read);

} // namespace zoxapp::files
