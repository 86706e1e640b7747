#pragma once
// The automation side of the core's element-id registry: every declared id
// family, and the rule by which an element reference resolves against them.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zox_script_protocol::ids {

struct IdDeclaration {
    std::string family; // the element id without any key
    bool keyed = false; // ids of the family carry a key ("family:key")
    std::string package;
    std::string version;
    std::vector<std::string> locations;

    nlohmann::ordered_json to_json() const;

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

    bool operator==(const IdCatalog &) const = default;
};

} // namespace zox_script_protocol::ids
