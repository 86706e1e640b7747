/*
 * Checks content in order and stops at the first problem, testing the count first, then each
 * representation's type name, its uniqueness and the running size.
 */
#include "zox_part_clipboard/content/content.h"

#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/content/mime.h"

namespace zox_part_clipboard {

std::expected<void, Error> Content::validate() const {
    if (representations.empty() || representations.size() > kMaxRepresentations)
        return std::unexpected(Error::InvalidData);
    std::size_t total = 0;
    for (std::size_t i = 0; i < representations.size(); ++i) {
        const Representation &rep = representations[i];
        if (!valid_mime(rep.mime))
            return std::unexpected(Error::InvalidData);
        for (std::size_t j = 0; j < i; ++j) {
            if (representations[j].mime == rep.mime)
                return std::unexpected(Error::InvalidData);
        }
        // Each size is at most the limit plus what is left, so the sum cannot wrap.
        if (rep.size() > kMaxDataBytes - total)
            return std::unexpected(Error::TooLarge);
        // Keeps total within kMaxDataBytes, so the subtraction above cannot go below zero. With 40
        // MiB counted, another 24 MiB passes and 25 MiB is TooLarge.
        total += rep.size();
    }
    return {};
}

} // namespace zox_part_clipboard
