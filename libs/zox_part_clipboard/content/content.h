#pragma once
// Clipboard content: the same thing in several forms, most preferred first.
#include "zox_part_clipboard/content/error.h"
#include "zox_part_clipboard/content/representation.h"

#include <expected>
#include <vector>

namespace zox_part_clipboard {

struct Content {
    std::vector<Representation> representations;

    // 1 to 32 representations with valid, distinct MIME types (InvalidData) and at
    // most 64 MiB of data in all (TooLarge); the first failing representation decides.
    std::expected<void, Error> validate() const;
};

} // namespace zox_part_clipboard
