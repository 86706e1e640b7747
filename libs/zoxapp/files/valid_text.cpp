#include "zoxapp/files/valid_text.h"

#include "zox_process/text/utf8.h"

#include <cstring>

namespace zoxapp::files {

bool valid_text(std::string_view bytes) {
    if (bytes.size() > kMaxDocumentBytes)
        return false;
    // memchr searches word-wise; the zero byte is refused before the UTF-8 walk.
    if (!bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()) != nullptr)
        return false;
    return zox_process::utf8::is_valid(bytes);
}

} // namespace zoxapp::files
