#pragma once
// The automation side of the core's element-id registry: every declared id
// family, and the rule by which an element reference resolves against them.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/step/field.h"

namespace zox_script_protocol::ids {

struct IdDeclaration {
    std::string family; // the element id without any key
    bool keyed = false; // ids of the family carry a key ("family:key")
    std::string package;
    std::string version;
    std::vector<std::string> locations;

    nlohmann::ordered_json to_json() const;
    static std::expected<IdDeclaration, std::string> from_value(const JsonValue &value);

    static constexpr auto fields() {
        return std::tuple{zox_script_protocol::required("family", &IdDeclaration::family),
                          zox_script_protocol::required("keyed", &IdDeclaration::keyed),
                          zox_script_protocol::required("package", &IdDeclaration::package),
                          zox_script_protocol::required("version", &IdDeclaration::version),
                          zox_script_protocol::required("locations", &IdDeclaration::locations)};
    }
    bool operator==(const IdDeclaration &) const = default;
};

struct IdCatalog {
    static constexpr std::uint32_t kSchemaVersion = 1;

    std::uint32_t schema_version = kSchemaVersion;
    std::vector<IdDeclaration> declarations; // in registry order

    // The first declaration of the reference's family, once the reference's
    // shape and key escapes are checked; or the message naming the fault.
    std::expected<const IdDeclaration *, std::string> resolve(std::string_view reference) const;
    // A supported schema version and no family declared twice.
    std::expected<void, std::string> validate() const;

    nlohmann::ordered_json to_json() const;
    // Read by the rules of steps: unknown members skipped, none repeated, all required.
    static std::expected<IdCatalog, std::string> from_value(const JsonValue &value);

    static constexpr auto fields() {
        return std::tuple{zox_script_protocol::required("schema_version", &IdCatalog::schema_version),
                          zox_script_protocol::required("declarations", &IdCatalog::declarations)};
    }
    bool operator==(const IdCatalog &) const = default;
};

} // namespace zox_script_protocol::ids
