#include "zox_process/services/notification_event.h"

#include <cstdio>

namespace zox_process::services {

namespace {

// Quotes text the way diagnostics show it: escapes for quotes, backslashes
// and control characters, so a hostile description cannot forge log lines.
std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string debug_string(const NotificationEvent &event) {
    struct Print {
        std::string operator()(const Registered &) const { return "Registered(..)"; }
        std::string operator()(const RegistrationFailed &e) const {
            return "RegistrationFailed(" + quoted(e.description) + ")";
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
