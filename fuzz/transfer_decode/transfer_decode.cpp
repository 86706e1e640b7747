// Drag payloads and URI lists from other processes: a payload that decodes
// writes back to exactly the same bytes, and nothing else may crash.
#include "zox_spec/transfer/drop.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/uri_list.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace zox_spec::transfer;
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto offer = Offer::decode(bytes)) {
        auto again = offer->encode();
        if (!again || *again != Bytes(bytes.begin(), bytes.end()))
            __builtin_trap();
        Drop drop{std::move(offer->items), {}, false, Operation::Copy};
        (void)drop.file_paths();
    }
    if (auto paths = file_paths(bytes)) {
        if (paths->empty() || paths->size() > kMaxFilePaths)
            __builtin_trap();
    }
    return 0;
}
