#pragma once
// Per-locale bundles of one catalog and the choice among them.
#include "zox_localization/fluent/bundle.h"
#include "zox_localization/locale/catalog.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zox_localization {

// Keyed by the tag exactly as the catalog writes it.
using BundleMap = std::unordered_map<std::string, fluent::Bundle>;

// Parses each source into a bundle carrying NUMBER, DATETIME and the value
// formatter. Syntax errors are logged; the entries that parsed are kept.
BundleMap build_bundles(std::span<const CatalogSource> catalogs);

// The bundle for a tag: the tag, its base (no "-u-" extension), its
// language, or the Chinese script mapping (zh-Hans to zh-CN, zh-Hant to
// zh-TW); nothing when none of them is in the map.
const fluent::Bundle *choose_bundle(const BundleMap &bundles, std::string_view tag);

// Formats `id` ("message" or "message.attribute") from the chosen bundle
// only; nothing when that bundle lacks it.
std::optional<std::string> message_from(const BundleMap &bundles, std::string_view tag, std::string_view id,
                                        const fluent::FluentArgs &args);

} // namespace zox_localization
