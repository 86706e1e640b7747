#pragma once
// The bytes of one opened resource file, immutable. Files are read into memory
// rather than mapped, so a file truncated while in use cannot fault its reader.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zox_spec::resource {

class Resource {
public:
    Resource() = default; // empty: no bytes

    static Resource from_vec(std::vector<std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const;
    const std::uint8_t *data() const { return bytes().data(); }
    std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
    bool empty() const { return size() == 0; }

    std::vector<std::uint8_t> to_vec() const;
    // Copies from `offset` into `out`; returns how many bytes were copied (0 past the end).
    std::size_t read_at(std::size_t offset, std::span<std::uint8_t> out) const;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_; // shared by copies
};

} // namespace zox_spec::resource
