#pragma once
// A key event as a backend reports it for a node.
#include "zox_spec/keys/key.h"
#include "zox_spec/keys/modifiers.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_spec {

enum class KeyPhase : std::uint8_t { Down, Repeat, Up };

struct KeyEvent {
    std::optional<std::string> text; // what the key typed; never present in the Up phase
    Key key;
    KeyPhase phase = KeyPhase::Down;
    Modifiers modifiers;

    // All constructors give Down events. The byte forms keep only the low four bits.
    static KeyEvent typed_text(std::string text, Modifiers modifiers);
    static KeyEvent typed_text(std::string text, std::uint8_t modifiers) {
        return typed_text(std::move(text), Modifiers(modifiers));
    }
    static KeyEvent named(std::string_view name, Modifiers modifiers);
    static KeyEvent named(std::string_view name, std::uint8_t modifiers) {
        return named(name, Modifiers(modifiers));
    }
    static KeyEvent typed_by(std::string_view name, std::string text, Modifiers modifiers);
    static KeyEvent typed_by(std::string_view name, std::string text, std::uint8_t modifiers) {
        return typed_by(name, std::move(text), Modifiers(modifiers));
    }

    // Going Up drops the typed text; Down and Repeat keep it.
    KeyEvent with_phase(KeyPhase phase) const &;
    KeyEvent with_phase(KeyPhase phase) &&;

    // "0".."9" for the ASCII digits, a static text; nothing for any other character.
    static std::optional<std::string_view> digit_name(char32_t c);

    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;
};

} // namespace zox_spec
