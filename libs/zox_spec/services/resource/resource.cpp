/*
 * Holds bytes behind a shared pointer to a constant vector, so copying a Resource copies no bytes,
 * and a null pointer stands for having none.
 */
#include "zox_spec/services/resource/resource.h"

#include <algorithm>
#include <cstring>

namespace zox_spec::resource {

Resource Resource::from_vec(std::vector<std::uint8_t> bytes) {
    Resource r;
    if (!bytes.empty()) {
        bytes.shrink_to_fit();
        r.bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    }
    return r;
}

std::span<const std::uint8_t> Resource::bytes() const {
    if (!bytes_)
        return {};
    return {bytes_->data(), bytes_->size()};
}

std::vector<std::uint8_t> Resource::to_vec() const {
    auto b = bytes();
    return {b.begin(), b.end()};
}

std::size_t Resource::read_at(std::size_t offset, std::span<std::uint8_t> out) const {
    auto b = bytes();
    if (offset >= b.size())
        return 0;
    // The subtraction cannot wrap, since the offset is below the size here: 10 bytes, offset 8 and
    // room for 4 give 2.
    std::size_t n = std::min(out.size(), b.size() - offset);
    std::memcpy(out.data(), b.data() + offset, n);
    return n;
}

} // namespace zox_spec::resource
