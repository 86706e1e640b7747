/*
 * Builds a text from a key and arguments and looks up its translation only on format, in the named
 * catalog if there is one and otherwise through the general lookup.
 */
#include "zox_localization_ui/text/localized_text.h"

#include "zox_localization/locale/state.h"

namespace zox_localization_ui {

LocalizedText LocalizedText::arg(std::string_view name, zox_localization::FArg value) && {
    args_.emplace_back(std::string(name), std::move(value));
    return std::move(*this);
}

std::string LocalizedText::format() const {
    // Read anew on each call, so one object can give different languages over time.
    std::string locale = zox_localization::locale().get();
    if (catalog_)
        return zox_localization::format_catalog(*catalog_, locale, key_, args_);
    return zox_localization::format_in(locale, key_, args_);
}

LocalizedText tr(std::string_view key) {
    return LocalizedText(std::string(key));
}

LocalizedText tr_in(const zox_localization::Catalog &catalog, std::string_view key) {
    // Registration comes first, so the catalog is known before the text can be formatted. The text
    // keeps only the catalog's address, so the catalog must outlive it.
    zox_localization::register_catalog(catalog);
    return LocalizedText(std::string(key), &catalog);
}

} // namespace zox_localization_ui
