#include "zox_core/ids/id_catalog.h"

// Registers the system's ids in every program that can ask for the catalog.
#include "zox_core/ids/declared_ids.h"

namespace zox_core::element_id {

zox_script_protocol::ids::IdCatalog catalog_of(const std::vector<RegisteredId> &ids) {
    zox_script_protocol::ids::IdCatalog catalog;
    catalog.schema_version = zox_script_protocol::ids::IdCatalog::kSchemaVersion;
    catalog.declarations.reserve(ids.size());
    for (const RegisteredId &id : ids)
        catalog.declarations.push_back({id.name, id.keyed, id.package, id.version, id.locations});
    return catalog;
}

const std::expected<zox_script_protocol::ids::IdCatalog, std::string> &id_catalog() {
    // A function-local static: built once, by the first caller, from the registry.
    static const std::expected<zox_script_protocol::ids::IdCatalog, std::string> catalog =
        []() -> std::expected<zox_script_protocol::ids::IdCatalog, std::string> {
        auto ids = registry();
        if (!ids)
            return std::unexpected(ids.error());
        return catalog_of(**ids);
    }();
    return catalog;
}

} // namespace zox_core::element_id
