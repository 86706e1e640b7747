/*
 * Keeps navigation state in the user defaults and groups the writes to disk. A save changes the
 * defaults at once and, if no write is waiting yet, posts one flush to the main loop. The flag
 * behind pending() is shared by every store in the process and links the saves to that flush.
 */
#include "zox/prefs/nav_store.h"

#include "zox_core/lifecycle/lifecycle.h"
#include "zox_core/nav/nav.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_reactive/post/posters.h"

namespace zox::prefs {

namespace {
bool &pending() {
    static bool flag = false;
    return flag;
}
} // namespace

std::string preference_key(const std::string &key) {
    return "zox.nav." + key;
}

std::optional<std::string> PrefsNavStore::load(const std::string &key) {
    return zox_part_preferences::get(preference_key(key));
}

void PrefsNavStore::save(const std::string &key, const std::string &value) {
    // Like the preferences' own set, the outcome is not reported.
    (void)zox_part_preferences::standard_defaults().set_object(preference_key(key), value);
    // Of three saves in one turn, the first finds false and posts; the other two find true and
    // return.
    if (std::exchange(pending(), true))
        return;
    zox_reactive::on_main([] { flush_nav_saves(); });
}

void flush_nav_saves() {
    // A flush posted earlier may run after a direct one; it then finds the flag cleared and writes
    // nothing.
    if (!std::exchange(pending(), false))
        return;
    (void)zox_part_preferences::standard_defaults().synchronize();
}

bool nav_saves_pending() {
    return pending();
}

void install_nav_store() {
    zox_core::nav::set_nav_store(std::make_shared<PrefsNavStore>());
    zox_core::lifecycle::on_lifecycle(zox_spec::Lifecycle::WillTerminate, [] { flush_nav_saves(); });
}

} // namespace zox::prefs
