#pragma once
#include <ostream>
#include <string_view>

namespace zox_async {

// The error of a receiver whose sender was dropped without sending.
struct Dropped {
    friend bool operator==(Dropped, Dropped) = default;
};

// "the completion was dropped before it delivered"
std::string_view message(Dropped);
std::ostream &operator<<(std::ostream &out, Dropped error);

} // namespace zox_async
