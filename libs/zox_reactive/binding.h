#pragma once
// Binding<T>: what a two-way control needs of its source: read a copy without
// tracking (peek) and store a value (write). Signal<T> is one.
#include <concepts>

namespace zox_reactive {

template <class B, class T>
concept Binding = requires(const B &binding, T value) {
    { binding.peek() } -> std::convertible_to<T>;
    binding.write(value);
};

} // namespace zox_reactive
