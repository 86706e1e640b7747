#pragma once
// ZOX_TRY(expr) gives the value of a std::expected, or returns its error from
// the enclosing function: `auto step = ZOX_TRY(read_step(reader));`. A GNU
// statement expression (g++ and clang both accept it), as the standard has no
// way for an expression to return.
#include <expected>
#include <utility>

namespace zox_process::detail {

template <class T, class E> T try_value(std::expected<T, E> &&result) {
    return std::move(*result);
}

template <class E> void try_value(std::expected<void, E> &&) {}

} // namespace zox_process::detail

#define ZOX_TRY(...)                                                                                         \
    ({                                                                                                       \
        auto zox_try_result_ = (__VA_ARGS__);                                                                \
        if (!zox_try_result_.has_value())                                                                    \
            return std::unexpected(std::move(zox_try_result_).error());                                      \
        ::zox_process::detail::try_value(std::move(zox_try_result_));                                        \
    })
