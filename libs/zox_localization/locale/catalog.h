#pragma once
// Catalog descriptors: FTL sources compiled into the program, one per locale.
#include <span>
#include <string_view>

namespace zox_localization {

struct CatalogSource {
    std::string_view locale; // a BCP 47 tag, exactly as the bundle map keys it
    std::string_view ftl;
};

// A named catalog of one component. It is identified by its address, so
// descriptors are static objects (the build generates them from FTL files).
struct Catalog {
    std::string_view name;
    std::string_view source_locale;
    std::span<const CatalogSource> sources;
};

// The framework's own strings in their seven locales ("en" first).
const Catalog &framework_catalog();

} // namespace zox_localization
