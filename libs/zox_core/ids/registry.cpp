/*
 * Folds a list of id declarations into one record per name, sorted by name, or into a message
 * about the first pair that disagrees. The process-wide accessor runs that fold once and keeps
 * either outcome for later callers.
 */
#include "zox_core/ids/registry.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace zox_core::element_id {

namespace {

RegisteredId registered(const Declaration &d) {
    // These initialisers are positional and follow the member order of RegisteredId, so the empty
    // braces stand for the locations.
    RegisteredId id{std::string(d.name), std::string(d.package), std::string(d.version), {}, d.keyed};
    if (!d.file.empty())
        id.locations.push_back(std::string(d.file) + ":" + std::to_string(d.line));
    return id;
}

std::string describe(const RegisteredId &id) {
    std::string text = std::string(id.keyed ? "keyed" : "static") + " in " + id.package + " " + id.version;
    if (!id.locations.empty())
        text += " at " + id.locations.front();
    return text;
}

} // namespace

Registry build_registry(std::span<const Declaration> declarations) {
    std::map<std::string, RegisteredId, std::less<>> merged;
    for (const Declaration &d : declarations) {
        RegisteredId next = registered(d);
        auto found = merged.find(next.name);
        if (found == merged.end()) {
            // The key needs its own copy, since next gives up its name when it moves into the map.
            std::string name = next.name;
            merged.emplace(std::move(name), std::move(next));
            continue;
        }
        RegisteredId &kept = found->second;
        // Locations take no part in the comparison: one name at a.cpp:3 and b.cpp:9 becomes one
        // record with both places, while keyed against static fails the whole build.
        if (kept.keyed != next.keyed || kept.package != next.package || kept.version != next.version)
            return std::unexpected("conflicting element ID declaration: " + kept.name + " (" +
                                   describe(kept) + "; " + describe(next) + ")");
        kept.locations.insert(kept.locations.end(), next.locations.begin(), next.locations.end());
        // unique drops only adjacent repeats, so the sort has to come first.
        std::sort(kept.locations.begin(), kept.locations.end());
        kept.locations.erase(std::unique(kept.locations.begin(), kept.locations.end()), kept.locations.end());
    }
    std::vector<RegisteredId> out;
    out.reserve(merged.size());
    for (auto &entry : merged)
        out.push_back(std::move(entry.second));
    return out;
}

std::expected<const std::vector<RegisteredId> *, std::string> registry() {
    static std::once_flag once;
    static Registry built;
    std::call_once(once, [] {
        std::vector<Declaration> list;
        for (const Declaration *d : declarations())
            list.push_back(*d);
        built = build_registry(list);
    });
    if (!built)
        return std::unexpected(built.error());
    return &*built;
}

} // namespace zox_core::element_id
