#pragma once
// One form of clipboard content: a MIME type and its bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zox_part_clipboard {

// Immutable and shared, so content can be handed around without copying it.
using Data = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Representation {
    std::string mime;
    Data data;

    // Copies the MIME text and takes the data; no data counts as empty data.
    Representation(std::string_view mime, Data data);

    std::size_t size() const { return data->size(); }
};

} // namespace zox_part_clipboard
