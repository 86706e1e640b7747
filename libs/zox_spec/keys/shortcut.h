#pragma once
// The keyboard shortcut of a menu item or command.
#include "zox_spec/keys/key_event.h"
#include "zox_spec/keys/shortcut_key.h"

#include <cstdint>

namespace zox_spec {

struct Shortcut {
    ShortcutKey key;
    bool primary = false; // Command
    bool shift = false;
    bool alt = false; // Option
    bool control = false;

    // A shortcut whose only modifier is Command (the name clashes with the flag).
    static Shortcut primary_(std::string_view key) { return Shortcut{ShortcutKey::from(key), true}; }
    static Shortcut primary_(const Key &key) { return Shortcut{ShortcutKey::from(key), true}; }
    static Shortcut primary_(char32_t key) { return Shortcut{ShortcutKey::from(key), true}; }

    std::uint8_t modifier_bits() const;

    // The modifier byte must equal the event's exactly; the key compares with ASCII
    // letters folded. Phase and typed text are not looked at.
    bool matches(const KeyEvent &event) const;

    // Flags first, then the key text byte for byte (case-sensitive, unlike matches).
    friend bool operator==(const Shortcut &a, const Shortcut &b) {
        return a.primary == b.primary && a.shift == b.shift && a.alt == b.alt && a.control == b.control &&
               a.key == b.key;
    }
};

} // namespace zox_spec
