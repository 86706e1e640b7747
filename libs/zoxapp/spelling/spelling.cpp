/*
 * Finds a working dictionary for a locale and puts off loading the checker until a loader and a
 * setting that asks for it have both arrived. They may come in either order: each entry point
 * records its half in one static state, then calls load_if_due.
 */
#include "zoxapp/spelling/spelling.h"

#include "zox_process/text/dictionary_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace zoxapp::spelling {

std::vector<std::string> choices(std::string_view locale) {
    return zox_process::text::dictionary_names(locale);
}

std::vector<std::string> turn_on(std::string_view locale, const Check &check) {
    // A check that finds no dictionary leaves the checker off.
    for (const std::string &language : choices(locale))
        if (std::vector<std::string> on = check({language}); !on.empty())
            return on;
    return {};
}

namespace {

struct Loading {
    std::function<void()> load;
    bool wanted = false;
    bool done = false;
};

Loading &loading() {
    static Loading state;
    return state;
}

void load_if_due() {
    Loading &l = loading();
    if (l.wanted && l.load && !l.done) {
        // Set before the call, so a load that leads back here does not run twice.
        l.done = true;
        l.load();
    }
}

} // namespace

void load_when_wanted(std::function<void()> load) {
    loading().load = std::move(load);
    load_if_due();
}

void settings_changed(const nlohmann::json &settings) {
    if (!settings.is_object())
        return;
    // A missing, non-boolean or false value leaves `wanted` as it was: an earlier request is not
    // withdrawn.
    const auto it = settings.find("spelling");
    if (it == settings.end() || !it->is_boolean() || !it->get<bool>())
        return;
    loading().wanted = true;
    load_if_due();
}

} // namespace zoxapp::spelling
