#pragma once
// A pass key: an operation that takes Badge<T> can be called only by T, the one
// type allowed to make the badge.
namespace zox_reactive::kernel {

template <class T> class Badge {
    friend T;
    constexpr Badge() = default;
};

} // namespace zox_reactive::kernel
