#pragma once
// The key of a shortcut as menus spell it: "s", "Return", "Left", "F1".
#include "zox_spec/keys/key.h"

#include <string>
#include <string_view>

namespace zox_spec {

struct ShortcutKey {
    std::string text;

    static ShortcutKey from(const Key &key) { return {key.shortcut_name()}; }
    static ShortcutKey from(char32_t c);
    static ShortcutKey from(std::string_view text) { return {std::string(text)}; }
    static ShortcutKey from(const char *text) { return {std::string(text)}; }

    friend bool operator==(const ShortcutKey &, const ShortcutKey &) = default;
};

} // namespace zox_spec
