#pragma once
// Small services read from the environment and from URLs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec {

// The variable's value when it is set and valid UTF-8.
std::optional<std::string> env_text(const char *name);

// The in-application route of a URL: what follows the first "://", else the whole text.
std::string route_of_url(std::string_view url);

// ZOX_CAPTURE_SCALE, used only when it is a finite number from 0.5 to 4.0.
std::optional<double> capture_scale();

// Locale tags from LANGUAGE (each ":" entry), LC_ALL, LC_MESSAGES and LANG: code
// set cut off, "_" made "-", without "C", "POSIX", empties and repeats.
std::vector<std::string> posix_locale_hints();

} // namespace zox_spec
