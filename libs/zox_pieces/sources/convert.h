#pragma once
// Value conversions of piece inputs: a value of one type standing for another
// (a length for equal insets, a colour for a solid paint, a token for its
// length). A conversion is a specialisation of ValueConversion<To, From>;
// implicit C++ conversions count too.
#include <concepts>
#include <type_traits>
#include <utility>

namespace zox_pieces {

template <class To, class From> struct ValueConversion; // no conversion unless specialised

namespace detail {
template <class To, class From>
concept HasValueConversion = requires(const From &from) {
    { ValueConversion<To, From>::convert(from) } -> std::convertible_to<To>;
};
} // namespace detail

template <class To, class From>
concept ValueInto =
    std::convertible_to<From, To> || detail::HasValueConversion<To, std::remove_cvref_t<From>>;

template <class To, class From>
requires ValueInto<To, From> To convert_value(From &&from) {
    if constexpr (std::convertible_to<From, To>)
        return To(std::forward<From>(from));
    else
        return ValueConversion<To, std::remove_cvref_t<From>>::convert(from);
}

} // namespace zox_pieces
