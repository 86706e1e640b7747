#include "zoxapp/files/fingerprint.h"

#include "zox_process/core/assert.h"

#include <openssl/evp.h>

namespace zoxapp::files {

// Only a machine out of memory refuses these steps.
FingerprintHash::FingerprintHash() : context_(EVP_MD_CTX_new()) {
    const bool ready = context_ && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
    ZOX_ASSERT(ready);
}

FingerprintHash::~FingerprintHash() {
    EVP_MD_CTX_free(context_);
}

void FingerprintHash::update(std::string_view bytes) {
    const bool taken = EVP_DigestUpdate(context_, bytes.data(), bytes.size()) == 1;
    ZOX_ASSERT(taken);
    size_ += bytes.size();
}

Fingerprint FingerprintHash::finish() && {
    Fingerprint out;
    out.size = size_;
    unsigned int length = 0;
    const bool done = EVP_DigestFinal_ex(context_, out.digest.data(), &length) == 1;
    ZOX_ASSERT(done && length == out.digest.size());
    return out;
}

Fingerprint Fingerprint::of(std::string_view bytes) {
    FingerprintHash hash;
    hash.update(bytes);
    return std::move(hash).finish();
}

} // namespace zoxapp::files
