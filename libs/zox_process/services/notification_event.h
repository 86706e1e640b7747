#pragma once
// What the operating system reports about notifications.
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace zox_process::services {

// Registration succeeded; the token is never printed.
struct Registered {
    std::vector<std::uint8_t> token;
};

struct RegistrationFailed {
    std::string description;
};

struct Received {
    std::string payload;
    bool opened = false; // the user opened the notification
};

using NotificationEvent = std::variant<Registered, RegistrationFailed, Received>;

// The diagnostic form: `Registered(..)`, `RegistrationFailed("text")`,
// `Received { opened: true, .. }`.
std::string debug_string(const NotificationEvent &event);

// Found through the event types, so streams and test failures print the diagnostic form.
std::ostream &operator<<(std::ostream &out, const NotificationEvent &event);

} // namespace zox_process::services
