/*
 * Renders a fault as text, adding the position only when one is set; streaming a fault prints the
 * same text.
 */
#include "zox_script_protocol/json/text_fault.h"

#include <ostream>

namespace zox_script_protocol {

std::string TextFault::text() const {
    if (!at)
        return message;
    return message + " at line " + std::to_string(at->line) + " column " + std::to_string(at->column);
}

std::ostream &operator<<(std::ostream &out, const TextFault &fault) {
    return out << fault.text();
}

} // namespace zox_script_protocol
