/*
 * Translates between key names and Key values. from_name tries the fixed names, then "Space",
 * function keys and finally a single character. name() goes the other way using the same table,
 * and shortcut_name() overrides five spellings before deferring to name().
 */
#include "zox_spec/keys/key.h"

#include "zox_process/text/utf8.h"
#include "zox_spec/keys/detail/key_text.h"

#include <array>
#include <ostream>
#include <utility>

namespace zox_spec {
namespace {

constexpr std::array<std::pair<std::string_view, KeyKind>, 14> kNamed{{
    {"ArrowLeft", KeyKind::ArrowLeft},
    {"ArrowRight", KeyKind::ArrowRight},
    {"ArrowUp", KeyKind::ArrowUp},
    {"ArrowDown", KeyKind::ArrowDown},
    {"Enter", KeyKind::Enter},
    {"Tab", KeyKind::Tab},
    {"Escape", KeyKind::Escape},
    {"Backspace", KeyKind::Backspace},
    {"Delete", KeyKind::Delete},
    {"Home", KeyKind::Home},
    {"End", KeyKind::End},
    {"PageUp", KeyKind::PageUp},
    {"PageDown", KeyKind::PageDown},
    {"Insert", KeyKind::Insert},
}};

} // namespace

Key Key::from_name(std::string_view name) {
    if (name.empty())
        return KeyKind::Unidentified;
    for (const auto &[text, kind] : kNamed)
        if (text == name)
            return kind;
    // The space key's own name() is " ", which from_name also accepts through the single-character
    // step, so both spellings give the same key.
    if (name == "Space")
        return character(U' ');
    // A bare "F" skips this branch and becomes the letter F. "F12" parses to 12 and is a function
    // key; "F13" is out of range, falls through and ends as Unidentified, being three characters
    // long.
    if (name[0] == 'F' && name.size() > 1) {
        if (auto n = detail::parse_unsigned(name.substr(1), 255); n && *n >= 1 && *n <= 12)
            return function(static_cast<std::uint8_t>(*n));
    }
    if (auto c = detail::single_scalar(name))
        return character(*c);
    return KeyKind::Unidentified;
}

std::string Key::name() const {
    switch (kind_) {
    case KeyKind::Character: {
        std::string out;
        zox_process::utf8::append(out, ch_);
        return out;
    }
    case KeyKind::F:
        return "F" + std::to_string(fn_);
    case KeyKind::Unidentified:
        return {};
    default:
        for (const auto &[text, kind] : kNamed)
            if (kind == kind_)
                return std::string(text);
        // A KeyKind added without a row in kNamed would end here and have an empty name.
        return {};
    }
}

std::string Key::shortcut_name() const {
    switch (kind_) {
    case KeyKind::ArrowLeft:
        return "Left";
    case KeyKind::ArrowRight:
        return "Right";
    case KeyKind::ArrowUp:
        return "Up";
    case KeyKind::ArrowDown:
        return "Down";
    case KeyKind::Enter:
        return "Return";
    default:
        return name();
    }
}

std::ostream &operator<<(std::ostream &out, const Key &key) {
    return out << key.name();
}

} // namespace zox_spec
