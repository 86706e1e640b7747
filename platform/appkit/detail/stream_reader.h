#pragma once
// Reads a GIO input stream to memory asynchronously, at most limit + 1 bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

extern "C" {
typedef struct _GInputStream GInputStream;
}

namespace platform::appkit::detail {

using ReadDone = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
// Takes the stream; `done` runs inside the panic guard, with none on a read error.
void read_stream(GInputStream *stream, std::size_t limit, ReadDone done);

} // namespace platform::appkit::detail
