/*
 * Gives pieces their text and fraction inputs: an untracked read supplies the value for a node's
 * first properties, and a seeded binding then passes on later values from sources that can change.
 * Signals and localized texts are wrapped in shared callables, so they take the same path as a
 * caller's own function. Constants stop before the binding.
 */
#include "zox_pieces/sources/text_source.h"

#include "zox_reactive/untrack.h"

#include <cmath>

namespace zox_pieces {

TextSource::TextSource(zox_reactive::Signal<std::string> signal)
    : value_(std::make_shared<const std::function<std::string()>>(
          [signal] { return signal.with([](const std::string &s) { return s; }); })) {}

TextSource::TextSource(zox_localization_ui::LocalizedText text)
    : value_(std::make_shared<const std::function<std::string()>>(
          [text = std::move(text)] { return text.format(); })) {}

std::string TextSource::initial() const {
    if (const std::string *s = std::get_if<0>(&value_))
        return *s;
    const Fn &f = std::get<1>(value_);
    return zox_reactive::untrack([&] { return (*f)(); });
}

std::string TextSource::resolve() const {
    if (const std::string *s = std::get_if<0>(&value_))
        return *s;
    return (*std::get<1>(value_))();
}

void TextSource::bind_to(RNode node, std::function<void(RNode, std::string)> apply) const {
    if (is_static())
        return;
    // The binding's closure takes its own reference to the callable, so it keeps working after
    // this source is destroyed.
    Fn f = std::get<1>(value_);
    std::string seed = initial();
    zox_reactive::bind_seeded(
        std::move(seed), [f] { return (*f)(); },
        [node, apply = std::move(apply)](const std::string &text) { apply(node, text); });
}

std::vector<std::string> initial_texts(const std::vector<TextSource> &sources) {
    std::vector<std::string> out;
    out.reserve(sources.size());
    for (const TextSource &s : sources)
        out.push_back(s.initial());
    return out;
}

double clamp_fraction(double f) {
    if (f < 0.0)
        return 0.0;
    if (f > 1.0)
        return 1.0;
    return f;
}

FractionSource::FractionSource(zox_reactive::Signal<double> signal)
    : value_(std::make_shared<const std::function<double()>>([signal] { return signal.get(); })) {}

double FractionSource::initial() const {
    if (const double *v = std::get_if<0>(&value_))
        return clamp_fraction(*v);
    const Fn &f = std::get<1>(value_);
    return clamp_fraction(zox_reactive::untrack([&] { return (*f)(); }));
}

// A constant of 1.5 comes back as 1.5 here but as 1 from initial().
double FractionSource::resolve() const {
    if (const double *v = std::get_if<0>(&value_))
        return *v;
    return (*std::get<1>(value_))();
}

void FractionSource::bind_to(RNode node, std::function<void(RNode, double)> apply) const {
    if (is_static())
        return;
    Fn f = std::get<1>(value_);
    // Clamping inside the read makes the binding see the shown value: a source going from 1.2 to
    // 1.5 yields 1 both times.
    zox_reactive::bind_seeded(
        initial(), [f] { return clamp_fraction((*f)()); },
        [node, apply = std::move(apply)](const double &v) { apply(node, v); });
}

FocusBinding into_focus_binding(zox_reactive::Signal<bool> signal) {
    return FocusBinding{
        [signal] {
            // The optional tells a signal that cannot be read from one that holds false.
            std::optional<bool> v = signal.try_with([](const bool &b) { return b; });
            if (!v)
                return signal.get(); // stops with the disposed-signal message
            return *v;
        },
        [signal](bool focused) { signal.set(focused); },
    };
}

} // namespace zox_pieces
