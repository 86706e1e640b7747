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

} // namespace zoxapp::spelling
