#pragma once
// The application's user defaults: "<config folder>/user-defaults.json",
// decided on first use. Without a config folder the values live in memory
// only and every synchronize fails, so no write is ever reported as saved.
#include "platform/foundation/user_defaults.h"

namespace zox_part_preferences {

platform::foundation::UserDefaults &standard_defaults();

} // namespace zox_part_preferences
