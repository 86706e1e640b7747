#pragma once
// The name of a packaged font family resource.
#include <iosfwd>
#include <string>

namespace zox_spec::resource {

struct FontFamily {
    std::string name;

    friend bool operator==(const FontFamily &, const FontFamily &) = default;
};

std::ostream &operator<<(std::ostream &out, const FontFamily &family);

} // namespace zox_spec::resource
