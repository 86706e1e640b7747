#pragma once
// Translatable text for the user interface: a catalog key and its arguments,
// formatted in the current locale whenever it is shown.
#include "zox_localization/locale/catalog.h"
#include "zox_localization/locale/farg.h"

#include <string>
#include <string_view>

namespace zox_localization_ui {

class LocalizedText {
public:
    // A key of the application and framework catalogs (or of a named one).
    explicit LocalizedText(std::string key, const zox_localization::Catalog *catalog = nullptr)
        : key_(std::move(key)), catalog_(catalog) {}

    // Adds an argument; a name given twice keeps both, the last one wins.
    LocalizedText arg(std::string_view name, zox_localization::FArg value) &&;

    // The text in the current locale. Inside a reaction, the reaction follows
    // the locale and any signal among the arguments.
    std::string format() const;
    // Formats once and gives up the value; later locale changes do not reach it.
    explicit operator std::string() && { return format(); }

    const std::string &key() const { return key_; }
    const zox_localization::Args &args() const { return args_; }
    const zox_localization::Catalog *catalog() const { return catalog_; }

private:
    std::string key_;
    zox_localization::Args args_;
    const zox_localization::Catalog *catalog_ = nullptr;
};

// The text for a key of the application and framework catalogs.
LocalizedText tr(std::string_view key);
// The text for a key of a component's own catalog, which is registered now.
LocalizedText tr_in(const zox_localization::Catalog &catalog, std::string_view key);

} // namespace zox_localization_ui
