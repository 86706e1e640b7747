#pragma once
// Reactive<T>: a piece input that is either a constant or a shared callable
// computing the value. Pieces read it untracked once while building and tracked
// inside the binding that keeps their node current. Anything that converts
// (a value, a signal, a callable, a value converted on the way) is accepted
// where a Reactive is taken.
#include "zox_pieces/sources/convert.h"

#include "zox_reactive/signal.h"
#include "zox_reactive/untrack.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace zox_pieces {

template <class T> class Reactive;

namespace detail {
template <class X> struct is_signal : std::false_type {};
template <class V> struct is_signal<zox_reactive::Signal<V>> : std::true_type {};
template <class X> struct is_reactive : std::false_type {};
template <class V> struct is_reactive<Reactive<V>> : std::true_type {};

template <class X> using bare = std::remove_cvref_t<X>;

// A constant, given as is or converted through a value conversion.
template <class T, class U>
concept StaticInto = !is_signal<bare<U>>::value && !is_reactive<bare<U>>::value && ValueInto<T, bare<U>>;
// A callable without arguments whose result converts.
template <class T, class U>
concept FnInto = !is_signal<bare<U>>::value && !is_reactive<bare<U>>::value && !ValueInto<T, bare<U>> &&
                 std::invocable<bare<U> &> && ValueInto<T, std::decay_t<std::invoke_result_t<bare<U> &>>>;
template <class T, class U> struct SignalIntoImpl : std::false_type {};
template <class T, class V>
struct SignalIntoImpl<T, zox_reactive::Signal<V>> : std::bool_constant<ValueInto<T, V>> {};
template <class T, class U>
concept SignalInto = SignalIntoImpl<T, bare<U>>::value;
} // namespace detail

// What a Reactive<T> accepts: a constant (StaticMark), a signal (SignalMark),
// a callable (FnMark), each possibly through a value conversion (IntoMark).
template <class U, class T>
concept IntoReactive = detail::StaticInto<T, U> || detail::FnInto<T, U> || detail::SignalInto<T, U> ||
    std::same_as<detail::bare<U>, Reactive<T>>;

template <class T> class Reactive {
public:
    using Fn = std::shared_ptr<const std::function<T()>>;

    Reactive() requires std::default_initializable<T> : value_(T{}) {}
    template <class U>
    requires(IntoReactive<U, T> && !std::same_as<detail::bare<U>, Reactive<T>>)
        Reactive(U &&input) // NOLINT: every accepted input converts, so call sites read naturally
        : value_(make(std::forward<U>(input))) {}

    static Reactive constant(T value) { return Reactive(std::in_place_index<0>, std::move(value)); }
    template <class F> static Reactive computed(F f) {
        return Reactive(std::in_place_index<1>, std::make_shared<const std::function<T()>>(std::move(f)));
    }

    bool is_static() const { return value_.index() == 0; }
    bool is_dynamic() const { return value_.index() == 1; }

    // Tracked: a constant is copied, a callable runs in the current reaction.
    T get() const {
        if (const T *v = std::get_if<0>(&value_))
            return *v;
        return (*std::get<1>(value_))();
    }
    // The same read recording no dependency, also for reads inside the callable.
    T get_untracked() const {
        if (const T *v = std::get_if<0>(&value_))
            return *v;
        const Fn &f = std::get<1>(value_);
        return zox_reactive::untrack([&] { return (*f)(); });
    }

    // The constant, or a new callable converting each value.
    template <class R> Reactive<R> map(std::function<R(const T &)> convert) const {
        if (const T *v = std::get_if<0>(&value_))
            return Reactive<R>::constant(convert(*v));
        Fn f = std::get<1>(value_);
        return Reactive<R>::computed([f, convert] { return convert((*f)()); });
    }

private:
    template <std::size_t I, class V>
    Reactive(std::in_place_index_t<I> i, V &&v) : value_(i, std::forward<V>(v)) {}

    template <class U> static std::variant<T, Fn> make(U &&input) {
        using B = detail::bare<U>;
        if constexpr (detail::StaticInto<T, U>) {
            return std::variant<T, Fn>(std::in_place_index<0>, convert_value<T>(std::forward<U>(input)));
        } else if constexpr (detail::SignalInto<T, U>) {
            B signal = input;
            return std::variant<T, Fn>(
                std::in_place_index<1>, std::make_shared<const std::function<T()>>([signal] {
                    return signal.with([](const auto &v) { return convert_value<T>(v); });
                }));
        } else {
            return std::variant<T, Fn>(std::in_place_index<1>, std::make_shared<const std::function<T()>>(
                                                                   [f = B(std::forward<U>(input))]() mutable {
                                                                       return convert_value<T>(f());
                                                                   }));
        }
    }

    std::variant<T, Fn> value_;
};

// The uniform conversion: anything a Reactive<T> accepts.
template <class T, class U>
requires IntoReactive<U, T> Reactive<T> into_reactive(U &&input) {
    return Reactive<T>(std::forward<U>(input));
}

} // namespace zox_pieces
