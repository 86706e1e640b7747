#pragma once
// Where an image comes from: a named image, encoded bytes, or a decoded bitmap.
#include "zox_spec/symbol/bitmap_id.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

class ImageSource {
public:
    struct Named {
        std::string name; // an image name of the resource lookup
        bool operator==(const Named &) const = default;
    };
    // Shared, never copied when the source is copied; compared by identity.
    struct Bytes {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        bool operator==(const Bytes &o) const { return bytes == o.bytes; }
    };
    struct Decoded {
        BitmapId id = 0;
        bool operator==(const Decoded &) const = default;
    };
    using Variant = std::variant<Named, Bytes, Decoded>;

    ImageSource(Named n) : value_(std::move(n)) {}
    ImageSource(Bytes b) : value_(std::move(b)) {}
    ImageSource(Decoded d) : value_(d) {}
    static ImageSource named(std::string name) { return Named{std::move(name)}; }
    // Moves the bytes into a new shared buffer.
    static ImageSource from(std::vector<std::uint8_t> bytes) {
        return Bytes{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
    }
    static ImageSource decoded(BitmapId id) { return Decoded{id}; }

    const Variant &value() const { return value_; }
    std::size_t tag() const { return value_.index(); }

    bool operator==(const ImageSource &) const = default;

private:
    Variant value_;
};

// Named("logo"), Bytes(1024), Decoded(7): the byte count, never the bytes.
std::ostream &operator<<(std::ostream &out, const ImageSource &source);

} // namespace zox_spec
