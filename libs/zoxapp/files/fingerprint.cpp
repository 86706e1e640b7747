/*
 * Hashes a text in segments and then hashes their digests, joined in segment order, into one. The
 * caller's thread takes the first segment while one async task runs for each further one, so the
 * reader must bear concurrent calls with different ranges.
 */
#include "zoxapp/files/fingerprint.h"

#include "zox_process/core/assert.h"

#include <future>
#include <openssl/evp.h>
#include <vector>

namespace zoxapp::files {

// Only a machine out of memory refuses these steps.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    const bool ready = context_ && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
    ZOX_ASSERT(ready);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(context_);
}

void Sha256::update(std::string_view bytes) {
    const bool taken = EVP_DigestUpdate(context_, bytes.data(), bytes.size()) == 1;
    ZOX_ASSERT(taken);
}

// Uses the context up: it is finalised here and not set up again, hence the call on an rvalue.
Digest Sha256::finish() && {
    Digest out{};
    unsigned int length = 0;
    const bool done = EVP_DigestFinal_ex(context_, out.data(), &length) == 1;
    ZOX_ASSERT(done && length == out.size());
    return out;
}

std::optional<Fingerprint> fingerprint_of(std::uint64_t size, const SegmentReader &read) {
    // Rounds up, so 8 MiB + 1 byte makes two segments; an empty text still gets one, from 0 to 0.
    const std::uint64_t count = size == 0 ? 1 : (size + kFingerprintSegment - 1) / kFingerprintSegment;
    auto segment = [&](std::uint64_t i) -> std::optional<Digest> {
        const std::uint64_t from = i * kFingerprintSegment;
        Sha256 hash;
        if (!read(from, std::min(size, from + kFingerprintSegment), hash))
            return std::nullopt;
        return std::move(hash).finish();
    };
    std::vector<std::future<std::optional<Digest>>> others;
    for (std::uint64_t i = 1; i < count; ++i)
        others.push_back(std::async(std::launch::async, segment, i));
    // Every task is waited for before a failure returns, since they hold references to `size` and
    // `read`.
    std::vector<std::optional<Digest>> parts{segment(0)};
    for (auto &other : others)
        parts.push_back(other.get());
    Sha256 whole;
    for (const auto &part : parts) {
        if (!part)
            return std::nullopt;
        whole.update(std::string_view(reinterpret_cast<const char *>(part->data()), part->size()));
    }
    return Fingerprint{size, std::move(whole).finish()};
}

Fingerprint Fingerprint::of(std::string_view bytes) {
    // This reader always returns true, so the result is there to dereference.
    return *fingerprint_of(bytes.size(), [bytes](std::uint64_t from, std::uint64_t to, Sha256 &hash) {
        hash.update(bytes.substr(from, to - from));
        return true;
    });
}

} // namespace zoxapp::files
