#pragma once
// Which node a held key belongs to: a key-down routed to a node claims its key
// code, so the node gets that key's repeats and its key-up even when focus moves.
#include "platform/appkit/input/records.h"
#include "zox_spec/value/node_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::input {

struct KeyClaim {
    std::string name;
    zox_spec::NodeId node;
    platform::appkit::ViewKey responder = 0; // the focus widget at claim time, by address only
    std::uint16_t code = 0;
};

class KeyClaims {
public:
    // Replaces every claim of the code with this one.
    void down(std::uint16_t code, zox_spec::NodeId node, std::string name,
              platform::appkit::ViewKey responder);
    // Takes the first claim of the code out, whoever holds focus.
    std::optional<KeyClaim> take(std::uint16_t code);
    // A new press of the key: older claims of its code end.
    void fresh_press(std::uint16_t code);
    bool owns_repeat(std::uint16_t code, platform::appkit::ViewKey responder) const;
    void forget_node(zox_spec::NodeId node);

    std::size_t size() const { return claims_.size(); }

private:
    std::vector<KeyClaim> claims_;
};

} // namespace zox_toolkit_appkit::input
