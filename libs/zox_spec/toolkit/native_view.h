#pragma once
// A backend's native object (view, window, cell) as the toolkit-neutral code
// passes it around: an opaque handle whose value is the object's address, which
// is also its side-table key.
#include <cstdint>
#include <functional>

namespace zox_spec {

struct NativeView {
    std::uintptr_t raw = 0;

    constexpr bool is_null() const { return raw == 0; }
    constexpr std::uintptr_t key() const { return raw; }

    friend constexpr bool operator==(NativeView, NativeView) = default;
};

} // namespace zox_spec

template <> struct std::hash<zox_spec::NativeView> {
    std::size_t operator()(zox_spec::NativeView v) const noexcept {
        return std::hash<std::uintptr_t>{}(v.raw);
    }
};
