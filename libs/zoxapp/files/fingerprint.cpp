#include "zoxapp/files/fingerprint.h"

namespace zoxapp::files {

Fingerprint Fingerprint::of(std::string_view bytes) {
    zox_process::sha256::Sha256 hash;
    hash.update(bytes);
    return Fingerprint{bytes.size(), std::move(hash).finalize()};
}

} // namespace zoxapp::files
