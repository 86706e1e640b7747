/*
 * Compares a shortcut with a key event: modifiers first as one byte, then the key's menu spelling.
 */
#include "zox_spec/keys/shortcut.h"

#include "zox_process/text/utf8.h"

namespace zox_spec {

ShortcutKey ShortcutKey::from(char32_t c) {
    ShortcutKey key;
    zox_process::utf8::append(key.text, c);
    return key;
}

std::uint8_t Shortcut::modifier_bits() const {
    // Command with Shift gives 2 | 1 = 3.
    return static_cast<std::uint8_t>((primary ? Modifiers::kPrimary : 0) | (shift ? Modifiers::kShift : 0) |
                                     (alt ? Modifiers::kAlt : 0) | (control ? Modifiers::kControl : 0));
}

bool Shortcut::matches(const KeyEvent &event) const {
    if (modifier_bits() != event.modifiers.bits())
        return false;
    // The menu spelling is used, so the Enter key matches "Return" and not "Enter".
    const std::string name = event.key.shortcut_name();
    const std::string &want = key.text;
    if (name.size() != want.size())
        return false;
    auto fold = [](unsigned char c) {
        // 'S' is 83 and folds to 115, 's'; bytes outside A-Z, including those of UTF-8 sequences,
        // compare unchanged.
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
    };
    for (std::size_t i = 0; i < name.size(); ++i)
        if (fold(static_cast<unsigned char>(name[i])) != fold(static_cast<unsigned char>(want[i])))
            return false;
    return true;
}

} // namespace zox_spec
