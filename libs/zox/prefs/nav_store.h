#pragma once
// Navigation state kept in the user defaults, under "zox.nav." and the key.
#include "zox_core/nav/nav_group.h"

#include <optional>
#include <string>

namespace zox::prefs {

std::string preference_key(const std::string &key);

// Keeps nothing itself. A save goes into the defaults at once; writing them
// to disk costs milliseconds, so that happens once per loop turn (and when
// the application terminates), however many states were saved in the turn.
class PrefsNavStore final : public zox_core::nav::NavStore {
public:
    std::optional<std::string> load(const std::string &key) override;
    void save(const std::string &key, const std::string &value) override;
};

void install_nav_store();

// Writes saved states out now, when any wait (the loop's turn and termination call it).
void flush_nav_saves();
// Whether a write of saved states waits for the loop.
bool nav_saves_pending();

} // namespace zox::prefs
