#pragma once
// The automation side's record of the element-id registry, made once per process.
#include "zox_core/ids/registry.h"

#include "zox_script_protocol/ids/id_catalog.h"

#include <expected>
#include <string>
#include <vector>

namespace zox_core::element_id {

// Schema version 1 and one declaration per registered id, in registry order.
zox_script_protocol::ids::IdCatalog catalog_of(const std::vector<RegisteredId> &ids);

// The catalog of this program's registry, or the registry's conflict message.
const std::expected<zox_script_protocol::ids::IdCatalog, std::string> &id_catalog();

} // namespace zox_core::element_id
