/*
 * Turns a notification event into short diagnostic text by visiting the variant, and streams that
 * same text.
 */
#include "zox_process/services/notification_event.h"

#include "zox_process/text/debug_text.h"

namespace zox_process::services {

std::string debug_string(const NotificationEvent &event) {
    // One overload per alternative and no catch-all, so a new event type fails to compile until it
    // is given a form here. The ".." stands for data held back, such as the payload.
    struct Print {
        std::string operator()(const Registered &) const { return "Registered(..)"; }
        std::string operator()(const RegistrationFailed &e) const {
            return "RegistrationFailed(" + text::debug_quoted(e.description) + ")";
        }
        std::string operator()(const Received &e) const {
            return std::string("Received { opened: ") + (e.opened ? "true" : "false") + ", .. }";
        }
    };
    return std::visit(Print{}, event);
}

std::ostream &operator<<(std::ostream &out, const NotificationEvent &event) {
    return out << debug_string(event);
}

} // namespace zox_process::services
