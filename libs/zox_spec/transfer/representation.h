#pragma once
// One form of a dragged item: a MIME type and its bytes. Copies of an offer
// share the bytes, which may be handed to another thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zox_spec::transfer {

using Bytes = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;

struct Representation {
    std::string mime;
    SharedBytes data; // never null

    Representation(std::string mime, Bytes data)
        : mime(std::move(mime)), data(std::make_shared<const Bytes>(std::move(data))) {}
    Representation(std::string mime, SharedBytes data);
};

} // namespace zox_spec::transfer
