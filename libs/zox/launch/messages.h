#pragma once
// GTK's and the web engine's own texts (file panels, context menus) come from
// gettext, which follows LANGUAGE and the messages' locale, not our catalog:
// before GTK starts, the environment is made to ask for the language the
// catalog chose. Children (the web engine's processes) inherit it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox {

// The chosen locale (a BCP 47 tag) as a gettext language list, most wanted
// first: "fr-CA" gives "fr_CA:fr"; empty for a tag that does not parse.
std::string gettext_languages(std::string_view tag);

using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// The variables to set: LANGUAGE, and LC_MESSAGES when the messages' locale
// would be C or POSIX (gettext ignores LANGUAGE there), then LC_CTYPE too when
// its charset would be ASCII. The formats' LC_* stay as the user set them.
std::vector<std::pair<std::string, std::string>> message_environment(std::string_view tag,
                                                                     const EnvLookup &env);

// Sets message_environment of the process's own environment.
void speak_in(std::string_view tag);

} // namespace zox
