/*
 * Reads, checks and writes the registry of element-id families, and resolves references such as
 * "row:a%20b" against it. The from_value functions build the structs from parsed JSON through
 * field_io, with the read overloads here handling the types this module defines. Reading does not
 * call validate, so a caller that needs a supported version and unique families must call it
 * before relying on resolve. The to_json functions write the same member names that the structs'
 * fields() lists read.
 */
#include "zox_script_protocol/ids/id_catalog.h"

#include <set>

#include "zox_process/core/try.h"
#include "zox_process/text/utf8.h"
#include "zox_script_protocol/ids/id_evidence.h"
#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/step/field_io.h"

namespace zox_script_protocol::ids {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Gives -1 for lowercase digits as well, which is how resolve comes to refuse "%2f" while taking
// "%2F".
int upper_hex(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first ':' that is not one of a "::" pair, or npos.
std::size_t key_separator(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != ':') {
            ++i;
            continue;
        }
        // A pair belongs to the family name and is stepped over whole: "app::list:7" separates at
        // index 9, into "app::list" and "7". In "a:::b" the first two colons pair up and the third
        // separates.
        if (i + 1 < text.size() && text[i + 1] == ':') {
            i += 2;
            continue;
        }
        return i;
    }
    return std::string_view::npos;
}

} // namespace

// Accepts a bare name such as "observed", or a map with that name as its single key and null or an
// empty map as content. out is assigned only once the name is known to be good.
field_io::Fault read(const JsonValue &v, EvidenceClass &out) {
    const std::string *name = nullptr;
    if (v.is_string()) {
        name = &v.text;
    } else if (v.is_object()) {
        if (v.members.size() != 1)
            return std::unexpected(TextFault{"invalid value: map, expected map with a single key"});
        name = &v.members[0].key;
        auto &content = v.members[0].value;
        // The name is checked before the content, so {"other": 3} is reported as an unknown
        // variant and not as a wrong content type. The names listed in both messages are literals
        // and must be kept in step with name_of.
        if (!evidence_class_named(*name))
            return std::unexpected(
                TextFault{"unknown variant `" + *name +
                          "`, expected one of `interaction`, `assertion`, `observed`, `negative`"});
        if (!content.is_null() && !(content.is_object() && content.members.empty()))
            return field_io::invalid_type(content, "unit");
    } else {
        return field_io::invalid_type(v, "string or map");
    }
    auto c = evidence_class_named(*name);
    if (!c)
        return std::unexpected(
            TextFault{"unknown variant `" + *name +
                      "`, expected one of `interaction`, `assertion`, `observed`, `negative`"});
    out = *c;
    return {};
}

field_io::Fault read(const JsonValue &v, IdDeclaration &out) {
    out = ZOX_TRY(field_io::read_struct<IdDeclaration>(v, "IdDeclaration"));
    return {};
}

field_io::Fault read(const JsonValue &v, std::vector<IdDeclaration> &out) {
    if (!v.is_array())
        return field_io::invalid_type(v, "a sequence");
    // Earlier contents are dropped first. If an item fails, out keeps the items read before it, so
    // it is meaningful only on success.
    out.clear();
    for (auto &item : v.items) {
        IdDeclaration d;
        ZOX_TRY(read(item, d));
        out.push_back(std::move(d));
    }
    return {};
}

std::expected<IdEvidence, std::string> IdEvidence::from_value(const JsonValue &value) {
    return with_text(field_io::read_struct<IdEvidence>(value, "IdEvidence"));
}

std::expected<IdDeclaration, std::string> IdDeclaration::from_value(const JsonValue &value) {
    return with_text(field_io::read_struct<IdDeclaration>(value, "IdDeclaration"));
}

std::expected<IdCatalog, std::string> IdCatalog::from_value(const JsonValue &value) {
    return with_text(field_io::read_struct<IdCatalog>(value, "IdCatalog"));
}

// Faults are found in a fixed order: unknown family, wrong shape, then bad key. The pointer
// returned points into declarations, so it holds only while the catalog lives and that vector is
// unchanged.
std::expected<const IdDeclaration *, std::string> IdCatalog::resolve(std::string_view reference) const {
    auto sep = key_separator(reference);
    // Without a separator sep is npos, and substr then takes the whole reference as the family.
    auto family = reference.substr(0, sep);
    const IdDeclaration *found = nullptr;
    for (auto &d : declarations) {
        if (d.family == family) {
            found = &d;
            break;
        }
    }
    if (!found)
        return std::unexpected("undeclared element ID " + quote_text(family));
    const bool has_key = sep != std::string_view::npos;
    // Refuses both mismatches: a key given to a static family, and a keyed family named without
    // one.
    if (has_key != found->keyed)
        return std::unexpected("element ID " + quote_text(reference) + " has wrong static/keyed shape");
    if (!has_key)
        return found;
    auto key = reference.substr(sep + 1);
    std::string decoded;
    for (std::size_t i = 0; i < key.size();) {
        auto c = static_cast<unsigned char>(key[i]);
        // Only these bytes may stand unescaped. A second ':' in the key is therefore refused and
        // has to be written "%3A".
        if (unreserved(c)) {
            decoded.push_back(static_cast<char>(c));
            ++i;
        } else if (c == '%' && i + 2 < key.size()) {
            int hi = upper_hex(static_cast<unsigned char>(key[i + 1]));
            int lo = upper_hex(static_cast<unsigned char>(key[i + 2]));
            if (hi < 0 || lo < 0)
                return std::unexpected(std::string("element key escapes require uppercase hexadecimal"));
            auto byte = static_cast<unsigned char>(hi * 16 + lo);
            // Gives each key a single spelling: "%41" decodes to 4 * 16 + 1 = 65, the letter A,
            // which must be written bare, while "%20" gives 32, a blank, and is kept.
            if (unreserved(byte))
                return std::unexpected(std::string("unnecessary element key escape"));
            decoded.push_back(static_cast<char>(byte));
            i += 3;
        } else {
            return std::unexpected(std::string("noncanonical element key; use percent-encoded UTF-8"));
        }
    }
    // Escapes yield single bytes, so validity can be judged only on the joined result: "%C3%A9"
    // passes, "%FF" does not. The decoded key serves this check alone and is not returned.
    if (!zox_process::utf8::is_valid(decoded))
        return std::unexpected(std::string("element key is not UTF-8"));
    return found;
}

std::expected<void, std::string> IdCatalog::validate() const {
    if (schema_version != kSchemaVersion)
        return std::unexpected(std::string("unsupported element registry version"));
    // The views point into the declarations' own strings, which stay unchanged during this const
    // call.
    std::set<std::string_view> seen;
    for (auto &d : declarations)
        if (!seen.insert(d.family).second)
            return std::unexpected("duplicate registry family " + d.family);
    return {};
}

nlohmann::ordered_json IdDeclaration::to_json() const {
    // ordered_json keeps insertion order, so the order of these statements is the order of the
    // members in the output.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["family"] = family;
    out["keyed"] = keyed;
    out["package"] = package;
    out["version"] = version;
    out["locations"] = locations;
    return out;
}

nlohmann::ordered_json IdCatalog::to_json() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["schema_version"] = schema_version;
    auto list = nlohmann::ordered_json::array();
    for (auto &d : declarations)
        list.push_back(d.to_json());
    out["declarations"] = std::move(list);
    return out;
}

std::string_view name_of(EvidenceClass evidence_class) {
    switch (evidence_class) {
    case EvidenceClass::Interaction:
        return "interaction";
    case EvidenceClass::Assertion:
        return "assertion";
    case EvidenceClass::Observed:
        return "observed";
    case EvidenceClass::Negative:
        return "negative";
    }
    return "interaction";
}

// Searches through name_of, so the spellings live in one place. A new class must be added to this
// list as well, or its name will not be recognised.
std::optional<EvidenceClass> evidence_class_named(std::string_view name) {
    for (auto c : {EvidenceClass::Interaction, EvidenceClass::Assertion, EvidenceClass::Observed,
                   EvidenceClass::Negative})
        if (name_of(c) == name)
            return c;
    return std::nullopt;
}

nlohmann::ordered_json IdEvidence::to_json() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["family"] = family;
    out["class"] = std::string(name_of(evidence_class));
    return out;
}

} // namespace zox_script_protocol::ids
