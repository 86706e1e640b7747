#pragma once
// Which declared id family a step used, and how: carried by replies.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/step/field.h"

namespace zox_script_protocol::ids {

enum class EvidenceClass {
    Interaction, // the step acted on the element
    Assertion,   // the step checked the element's state
    Observed,    // the step waited for or observed the element
    Negative,    // the step checked that the element is missing or hidden
};

std::string_view name_of(EvidenceClass evidence_class);
std::optional<EvidenceClass> evidence_class_named(std::string_view name);

struct IdEvidence {
    std::string family;
    EvidenceClass evidence_class = EvidenceClass::Interaction; // written as "class"

    nlohmann::ordered_json to_json() const;
    static std::expected<IdEvidence, std::string> from_value(const JsonValue &value);

    static constexpr auto fields() {
        return std::tuple{zox_script_protocol::required("family", &IdEvidence::family),
                          zox_script_protocol::required("class", &IdEvidence::evidence_class)};
    }
    bool operator==(const IdEvidence &) const = default;
};

} // namespace zox_script_protocol::ids
