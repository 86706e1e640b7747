#pragma once
// Text and fraction inputs of pieces: a constant or a shared callable. A piece
// reads the initial value untracked for its node's first properties and then
// binds the source, so a later change patches the node without a rebuild.
#include "zox_core/tree/rnode.h"

#include "zox_localization_ui/text/localized_text.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zox_pieces {

using zox_core::RNode;

class TextSource {
public:
    using Fn = std::shared_ptr<const std::function<std::string()>>;

    TextSource() : value_(std::string()) {}
    // StaticMark: a copy of the text.
    TextSource(std::string text) : value_(std::move(text)) {}        // NOLINT
    TextSource(std::string_view text) : value_(std::string(text)) {} // NOLINT
    TextSource(const char *text) : value_(std::string(text)) {}      // NOLINT
    // SignalMark: reads the signal, tracked.
    TextSource(zox_reactive::Signal<std::string> signal); // NOLINT
    // LocalizedMark: formatted at each read, so a locale change re-translates.
    TextSource(zox_localization_ui::LocalizedText text); // NOLINT
    // FnMark: a callable returning a text.
    template <class F>
    requires(std::invocable<F &> &&std::convertible_to<std::invoke_result_t<F &>, std::string> &&
             !std::convertible_to<F, std::string> && !std::same_as<std::remove_cvref_t<F>, TextSource>)
        TextSource(F f) // NOLINT
        : value_(std::make_shared<const std::function<std::string()>>(
              [f = std::move(f)]() mutable { return std::string(f()); })) {}

    bool is_static() const { return value_.index() == 0; }

    // Untracked: the constant copied, or the callable run under untrack.
    std::string initial() const;
    // Tracked: the callable runs in the current reaction.
    std::string resolve() const;

    // A constant binds nothing (the builder applied it already). A callable gets a
    // seeded binding: seeded with the text read now, untracked, so the first run
    // applies nothing; each later different text goes to apply with the node.
    void bind_to(RNode node, std::function<void(RNode, std::string)> apply) const;

private:
    std::variant<std::string, Fn> value_;
};

// IntoText: anything a TextSource is made from.
template <class U>
concept IntoText = std::constructible_from<TextSource, U>;
template <IntoText U> TextSource into_text(U &&input) {
    return TextSource(std::forward<U>(input));
}

// The initial strings of a list of sources, in order.
std::vector<std::string> initial_texts(const std::vector<TextSource> &sources);

// A completion fraction, always used clamped to 0..1.
class FractionSource {
public:
    using Fn = std::shared_ptr<const std::function<double()>>;

    FractionSource(double fraction) : value_(fraction) {} // NOLINT
    FractionSource(zox_reactive::Signal<double> signal);  // NOLINT
    template <class F>
    requires(std::invocable<F &> &&std::convertible_to<std::invoke_result_t<F &>, double> &&
             !std::convertible_to<F, double> && !std::same_as<std::remove_cvref_t<F>, FractionSource>)
        FractionSource(F f) // NOLINT
        : value_(std::make_shared<const std::function<double()>>(
              [f = std::move(f)]() mutable { return double(f()); })) {}

    bool is_static() const { return value_.index() == 0; }
    // Untracked and clamped.
    double initial() const;
    // Tracked and unclamped, as the source gives it.
    double resolve() const;
    // Nothing for a constant; a callable gets a binding seeded with the clamped
    // initial value whose later (clamped) values go to apply.
    void bind_to(RNode node, std::function<void(RNode, double)> apply) const;

private:
    std::variant<double, Fn> value_;
};

template <class U>
concept IntoFraction = std::constructible_from<FractionSource, U>;
template <IntoFraction U> FractionSource into_fraction(U &&input) {
    return FractionSource(std::forward<U>(input));
}

// Clamped to 0..1; a NaN stays a NaN.
double clamp_fraction(double f);

// A two-way focus binding: reading tells whether the node is focused, writing
// true focuses and false blurs.
struct FocusBinding {
    std::function<bool()> read;
    std::function<void(bool)> write;
};
// FocusBoolMark: a boolean signal as the focus binding.
FocusBinding into_focus_binding(zox_reactive::Signal<bool> signal);

} // namespace zox_pieces
