#pragma once
// What the editor accepts as a document: UTF-8 text of at most 32 MiB.
#include <cstddef>
#include <string_view>

namespace zoxapp::files {

inline constexpr std::size_t kMaxDocumentBytes = 33'554'432;

// At most 32 MiB, no zero byte, valid UTF-8.
bool valid_text(std::string_view bytes);

} // namespace zoxapp::files
