// Script files are hand-written or recorded: the reader must answer every
// text with a script or a message, and what it reads must write back to a
// text that reads as the same script.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zox_script_protocol/format/script.h"

using namespace zox_script_protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    auto script = format::Script::from_yaml(text);
    if (!script)
        return 0;
    auto written = script->to_yaml();
    auto again = format::Script::from_yaml(written);
    if (!again || !(*again == *script))
        std::abort();
    return 0;
}
