#pragma once
// Which declared id family a step used, and how: carried by replies.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

    bool operator==(const IdEvidence &) const = default;
};

} // namespace zox_script_protocol::ids
