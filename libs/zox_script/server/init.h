#pragma once
// Start-up from the environment: the automation server when asked for.
#include <optional>
#include <string>
#include <string_view>

namespace zox_script {

// First in the launch sequence, on the thread that becomes the main thread.
void init();

namespace server {

struct StartPlan {
    std::uint16_t port = 0;
    std::string token;
};

// What the two variables ask for (none: unset); a plan only for a valid port
// and a token that is not empty. `why_not` tells why an empty token starts nothing.
std::optional<StartPlan> plan_from(std::optional<std::string_view> port,
                                   std::optional<std::string_view> token, std::string *why_not = nullptr);

} // namespace server

} // namespace zox_script
