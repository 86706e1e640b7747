#pragma once
// The thread's localization state: the current locale, the framework,
// application and named catalogs, and lookup with fallback.
#include "zox_localization/locale/catalog.h"
#include "zox_localization/locale/farg.h"

#include "zox_reactive/signal.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zox_localization {

// Writes the normalised tag as the current locale; no support check.
void set_locale(std::string_view tag);

// The current-locale signal (owned by the root scope; never disposed).
// Reading it inside a reaction makes the reaction follow locale changes.
zox_reactive::Signal<std::string> locale();

// The framework string for a key in the current locale (tracked read).
std::string t(std::string_view key);

// A key of the application and framework catalogs, or `name::key` of a
// registered named catalog. A key nobody defines formats as ⟨key⟩.
std::string format_in(std::string_view locale, std::string_view key, const Args &args = {});
// Registers the catalog when needed and formats one of its keys.
std::string format_catalog(const Catalog &catalog, std::string_view locale, std::string_view key,
                           const Args &args = {});

// Installs the application catalog and chooses the locale: ZOX_LOCALE when
// set, else the first supported launch locale, else the source locale.
void install(std::string_view source_locale, std::span<const CatalogSource> catalogs);
// Registers a named catalog once (by descriptor address).
void register_catalog(const Catalog &catalog);

std::vector<std::string> launch_locales();
void set_launch_locale(std::string_view tag);
void set_launch_locales(std::span<const std::string> tags);
// Appends the tags not yet in the list, in order.
void add_launch_locales(std::span<const std::string> tags);

} // namespace zox_localization
