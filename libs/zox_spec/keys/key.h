#pragma once
// The identity of a key, toolkit-neutral, with its W3C-style names.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zox_spec {

enum class KeyKind : std::uint8_t {
    Character,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Enter,
    Tab,
    Escape,
    Backspace,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    F,
    Unidentified,
};

// A small copyable value: the kind plus, for Character, the scalar value and,
// for F, the function-key number.
class Key {
public:
    constexpr Key() = default;
    constexpr Key(KeyKind kind) : kind_(kind) {}
    static constexpr Key character(char32_t c) { return Key(KeyKind::Character, c, 0); }
    static constexpr Key function(std::uint8_t number) { return Key(KeyKind::F, 0, number); }

    // Never fails: an unknown name is Unidentified.
    static Key from_name(std::string_view name);
    static Key from(std::string_view name) { return from_name(name); }

    constexpr KeyKind kind() const { return kind_; }
    constexpr char32_t scalar() const { return ch_; }
    constexpr std::uint8_t function_number() const { return fn_; }

    std::string name() const;
    // Shortcuts spell the arrows and Enter the way menus show them.
    std::string shortcut_name() const;

    friend constexpr bool operator==(const Key &a, const Key &b) {
        if (a.kind_ != b.kind_)
            return false;
        if (a.kind_ == KeyKind::Character)
            return a.ch_ == b.ch_;
        if (a.kind_ == KeyKind::F)
            return a.fn_ == b.fn_;
        return true;
    }

private:
    constexpr Key(KeyKind kind, char32_t c, std::uint8_t fn) : kind_(kind), ch_(c), fn_(fn) {}

    KeyKind kind_ = KeyKind::Unidentified;
    char32_t ch_ = 0;
    std::uint8_t fn_ = 0;
};

std::ostream &operator<<(std::ostream &out, const Key &key);

} // namespace zox_spec
