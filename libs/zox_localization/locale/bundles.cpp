/*
 * Builds one message bundle per catalog source and looks messages up in them. message_from chooses
 * a single bundle for the tag and does not go on to another when the id is absent; its callers
 * chain several calls to get fallbacks.
 */
#include "zox_localization/locale/bundles.h"

#include "zox_localization/fluent/parser.h"
#include "zox_localization/intl/register.h"
#include "zox_localization/locale/tags.h"

#include "zox_process/log/log.h"

namespace zox_localization {

BundleMap build_bundles(std::span<const CatalogSource> catalogs) {
    BundleMap map;
    for (const auto &[tag, source] : catalogs) {
        // A tag that does not parse still gets a bundle, formatted with "en" rules, and remains
        // reachable under its own spelling.
        fluent::Bundle bundle(parse_language_id(tag).value_or("en"));
        intl::register_(bundle);
        fluent::ParseResult parsed = fluent::parse(source);
        if (!parsed.errors.empty())
            ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_localization",
                       "zox-localization: " + std::string(tag) + ": " + std::to_string(parsed.errors.size()) +
                           " syntax error(s)");
        bundle.add_resource(std::move(parsed.resource)); // an id defined twice keeps its first text
        // When a tag occurs twice, the later source replaces the whole earlier bundle; their
        // messages are not merged.
        map.insert_or_assign(std::string(tag), std::move(bundle));
    }
    return map;
}

// The result points into the map, so it is valid only while that entry exists.
const fluent::Bundle *choose_bundle(const BundleMap &bundles, std::string_view tag) {
    if (bundles.empty())
        return nullptr;
    std::string base = base_locale(tag);
    // Every key is tried as written, the empty one too: a pair whose tag is
    // empty is reachable like any other tag that is not a language.
    for (const std::string &key : {std::string(tag), base, language_subtag(tag)})
        if (auto it = bundles.find(key); it != bundles.end())
            return &it->second;
    const char *chinese = nullptr;
    // This mapping comes last, so a catalog with a plain "zh" bundle serves zh-Hant from it before
    // zh-TW is considered.
    if (base == "zh-SG" || base == "zh-Hans" || base == "zh-Hans-CN")
        chinese = "zh-CN";
    else if (base == "zh-Hant" || base == "zh-Hant-TW")
        chinese = "zh-TW";
    if (chinese)
        if (auto it = bundles.find(chinese); it != bundles.end())
            return &it->second;
    return nullptr;
}

std::optional<std::string> message_from(const BundleMap &bundles, std::string_view tag, std::string_view id,
                                        const fluent::FluentArgs &args) {
    const fluent::Bundle *bundle = choose_bundle(bundles, tag);
    if (!bundle)
        return std::nullopt;
    // Only the first dot splits: "menu.title" is attribute "title" of message "menu". Without a
    // dot, substr(0, npos) yields the whole id.
    auto dot = id.find('.');
    const fluent::Entry *message = bundle->message(id.substr(0, dot));
    if (!message)
        return std::nullopt;
    const fluent::Pattern *pattern = nullptr;
    // A message may have attributes but no value; asking for it without a dot then gives nothing.
    if (dot == std::string_view::npos)
        pattern = message->value ? &*message->value : nullptr;
    else
        pattern = message->attribute(id.substr(dot + 1));
    if (!pattern)
        return std::nullopt;
    return bundle->format_pattern(*pattern, &args); // errors leave their stand-in text
}

} // namespace zox_localization
