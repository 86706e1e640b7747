/*
 * Holds the current locale and the loaded bundles, and formats messages by key. The state is
 * created on first use, and all access goes through read_state or change_state. A key with "::" is
 * looked up in one registered catalog, while other keys pass through the app's bundles and then
 * the framework's. Bundles are built, and the locale signal is written, outside the mutable
 * borrow, because that work can lead back into this code.
 */
#include "zox_localization/locale/state.h"

#include "zox_localization/detail/thread_state.h"
#include "zox_localization/locale/bundles.h"
#include "zox_localization/locale/tags.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace zox_localization {
namespace {

using detail::ScopedBundles;
using State = detail::LocaleState;

std::optional<std::string> zox_locale_env() {
    const char *value = std::getenv("ZOX_LOCALE");
    // Text that is not valid UTF-8 counts as unset, so callers fall back as if the variable were
    // missing.
    if (!value || !zox_process::utf8::is_valid(value))
        return std::nullopt;
    return std::string(value);
}

void ensure_state() {
    auto &cell = detail::thread_state().locale;
    if (cell.with([](const std::optional<State> &s) { return s.has_value(); }))
        return;
    // The new state is assembled before the cell is borrowed for writing, and the second test
    // below keeps a state that was put there in the meantime.
    State state;
    state.framework = build_bundles(framework_catalog().sources);
    // The signal belongs to the root scope, not to whichever scope happens to ask for a message
    // first, since it has to serve all later callers.
    state.current = zox_reactive::Signal<std::string>::new_in(zox_reactive::Scope::root(),
                                                              normalize(zox_locale_env().value_or("en")));
    cell.with_mut([&](std::optional<State> &s) {
        if (!s)
            s = std::move(state);
    });
}

template <class F> decltype(auto) read_state(F &&f) {
    ensure_state();
    return detail::thread_state().locale.with(
        [&](const std::optional<State> &s) -> decltype(auto) { return f(*s); });
}

// `f` runs while the cell is mutably borrowed, so it must not format, read the locale or write a
// signal. Callers prepare their data beforehand and return what is needed afterwards.
template <class F> decltype(auto) change_state(F &&f) {
    ensure_state();
    return detail::thread_state().locale.with_mut(
        [&](std::optional<State> &s) -> decltype(auto) { return f(*s); });
}

std::string missing_marker(std::string_view key) {
    return "\u27E8" + std::string(key) + "\u27E9";
}

// Lookup text without the pseudolocale suffix, and whether it was asked for.
std::pair<std::string, bool> lookup_tag(std::string_view locale) {
    // Cutting three characters relies on is_pseudo accepting only tags that end in a suffix of
    // that length.
    if (is_pseudo(locale))
        return {std::string(locale.substr(0, locale.size() - 3)), true};
    return {std::string(locale), false};
}

// Tries the requested tag, then the catalog's own source locale; the app and framework bundles are
// not consulted. Text found by the fallback is pseudolocalized too, but the missing marker is
// returned plain.
std::string resolve_scoped(const ScopedBundles &scoped, std::string_view locale, std::string_view key,
                           const Args &args) {
    fluent::FluentArgs resolved = resolve_args(args);
    auto [tag, pseudo] = lookup_tag(locale);
    auto text = message_from(scoped.bundles, tag, key, resolved);
    if (!text)
        text = message_from(scoped.bundles, scoped.catalog->source_locale, key, resolved);
    if (!text)
        return missing_marker(std::string(scoped.catalog->name) + "::" + std::string(key));
    return pseudo ? pseudolocalize(*text) : *text;
}

bool supported(const BundleMap &map, const std::string &tag) {
    return map.contains(tag) || map.contains(base_locale(tag)) || map.contains(language_subtag(tag));
}

} // namespace

// The signal is written outside the state's borrow: its observers may format.
// Always a change: setting the same tag again re-runs the observers.
void set_locale(std::string_view tag) {
    locale().set(normalize(tag));
}

// Returns the signal handle itself, so the caller can read or set it after the borrow has ended.
zox_reactive::Signal<std::string> locale() {
    return read_state([](const State &s) { return s.current; });
}

// Reading the signal here is what ties a reaction that calls t() to later locale changes.
std::string t(std::string_view key) {
    return format_in(locale().get(), key);
}

std::string format_in(std::string_view locale, std::string_view key, const Args &args) {
    return read_state([&](const State &s) -> std::string {
        // The last separator counts, so a catalog name may itself contain "::": "a::b::title"
        // means key "title" in catalog "a::b".
        if (auto sep = key.rfind("::"); sep != std::string_view::npos) {
            std::string_view name = key.substr(0, sep);
            // Names need not be unique, because catalogs are identified by address; the one
            // registered first wins. The lookup with at() succeeds because register_catalog fills
            // both containers together.
            for (const Catalog *catalog : s.registration_order)
                if (catalog->name == name)
                    return resolve_scoped(s.named.at(catalog), locale, key.substr(sep + 2), args);
            return missing_marker(key);
        }
        // Arguments are resolved once and shared by the four attempts below.
        fluent::FluentArgs resolved = resolve_args(args);
        auto [tag, pseudo] = lookup_tag(locale);
        // The app's source text comes before the framework's translation: for a "de" request, an
        // app that has the key only in its "en" source shows English even if the framework has it
        // in German. This lets an app override framework keys.
        std::optional<std::string> text = message_from(s.app, tag, key, resolved);
        if (!text)
            text = message_from(s.app, s.app_source_locale, key, resolved);
        if (!text)
            text = message_from(s.framework, tag, key, resolved);
        if (!text)
            text = message_from(s.framework, "en", key, resolved);
        if (!text)
            return missing_marker(key);
        return pseudo ? pseudolocalize(*text) : *text;
    });
}

// Stores the catalog's address as its key and reads through it later, so the object must outlive
// the state. Registering the same object again does nothing.
void register_catalog(const Catalog &catalog) {
    bool known = read_state([&](const State &s) { return s.named.contains(&catalog); });
    if (known)
        return;
    BundleMap bundles = build_bundles(catalog.sources);
    change_state([&](State &s) {
        // try_emplace reports whether the entry is new, which keeps registration_order free of
        // duplicates even if the catalog was added after the check above.
        if (s.named.try_emplace(&catalog, ScopedBundles{&catalog, std::move(bundles)}).second)
            s.registration_order.push_back(&catalog);
    });
}

std::string format_catalog(const Catalog &catalog, std::string_view locale, std::string_view key,
                           const Args &args) {
    // Needed before the at() below, which throws for a catalog that is not registered.
    register_catalog(catalog);
    return read_state(
        [&](const State &s) { return resolve_scoped(s.named.at(&catalog), locale, key, args); });
}

// Replaces the app's bundles and picks the starting locale. A ZOX_LOCALE value takes the place of
// the launch list altogether; it is not merely put in front of it.
void install(std::string_view source_locale, std::span<const CatalogSource> catalogs) {
    BundleMap app = build_bundles(catalogs);
    std::vector<std::string> candidates;
    if (auto env = zox_locale_env())
        candidates.push_back(*env);
    else
        candidates =
            detail::thread_state().launch_locales.with([](const std::vector<std::string> &l) { return l; });
    std::string picked = change_state([&](State &s) {
        s.app = std::move(app);
        s.app_source_locale = std::string(source_locale);
        // Bound after the move above, so it refers to the bundles now in the state. Without app
        // bundles, the framework's locales decide what is supported.
        const BundleMap &against = s.app.empty() ? s.framework : s.app;
        std::string chosen = s.app_source_locale;
        // Order is preference: with candidates "fr-CA" then "de" and bundles for "en" and "de",
        // "de" is chosen. If none fits, the source locale stays. A pseudolocale tag is accepted
        // without a bundle of its own, since lookup strips its suffix and can fall back to the
        // source text.
        for (const auto &candidate : candidates) {
            std::string tag = normalize(candidate);
            if (supported(against, tag) || is_pseudo(tag)) {
                chosen = tag;
                break;
            }
        }
        return chosen;
    });
    // Written only after change_state has returned, as observers run by the write may format
    // messages and need to borrow the state.
    locale().set(std::move(picked));
}

std::vector<std::string> launch_locales() {
    return detail::thread_state().launch_locales.with([](const std::vector<std::string> &l) {
        std::vector<std::string> out;
        for (const auto &tag : l)
            out.push_back(normalize(tag));
        return out;
    });
}

// Stores the tag as given; normalizing is left to the readers. install reads the list only when
// called, so a later change does not move the current locale by itself.
void set_launch_locale(std::string_view tag) {
    detail::thread_state().launch_locales.with_mut(
        [&](std::vector<std::string> &l) { l = {std::string(tag)}; });
}

void set_launch_locales(std::span<const std::string> tags) {
    detail::thread_state().launch_locales.with_mut(
        [&](std::vector<std::string> &l) { l.assign(tags.begin(), tags.end()); });
}

// New tags go to the end, so those already listed keep their precedence. Duplicates are compared
// as written, before normalizing.
void add_launch_locales(std::span<const std::string> tags) {
    detail::thread_state().launch_locales.with_mut([&](std::vector<std::string> &l) {
        for (const auto &tag : tags)
            if (std::find(l.begin(), l.end(), tag) == l.end())
                l.push_back(tag);
    });
}

} // namespace zox_localization
