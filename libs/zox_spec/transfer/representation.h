#pragma once
// One form of a dragged item: a MIME type and its bytes. Copies of an offer
// share the bytes, which may be handed to another thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    // A text's bytes, as they are. Null stays the shared-bytes form (an empty buffer).
    template <class Text>
    requires(std::is_convertible_v<const Text &, std::string_view> && !std::is_null_pointer_v<Text>)
        Representation(std::string mime, const Text &text)
        : Representation(std::move(mime), bytes_of(text)) {}

private:
    static Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
};

} // namespace zox_spec::transfer
