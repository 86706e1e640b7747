/*
 * Builds key events and changes their phase; the typed forms keep the text beside a key derived
 * from it or named by the caller.
 */
#include "zox_spec/keys/key_event.h"

#include "zox_spec/keys/detail/key_text.h"

namespace zox_spec {

KeyEvent KeyEvent::typed_text(std::string text, Modifiers modifiers) {
    KeyEvent e;
    if (auto c = detail::single_scalar(text))
        e.key = Key::character(*c);
    else
        e.key = KeyKind::Unidentified;
    // Moved after the key has been read from it; "ab" leaves the key Unidentified but is still
    // kept as text.
    e.text = std::move(text);
    e.modifiers = modifiers;
    return e;
}

KeyEvent KeyEvent::named(std::string_view name, Modifiers modifiers) {
    KeyEvent e;
    e.key = Key::from_name(name);
    e.modifiers = modifiers;
    return e;
}

KeyEvent KeyEvent::typed_by(std::string_view name, std::string text, Modifiers modifiers) {
    KeyEvent e = named(name, modifiers);
    e.text = std::move(text);
    return e;
}

KeyEvent KeyEvent::with_phase(KeyPhase p) const & {
    // The copy is a temporary, so the call picks the && overload rather than recursing.
    return KeyEvent(*this).with_phase(p);
}

KeyEvent KeyEvent::with_phase(KeyPhase p) && {
    phase = p;
    if (p == KeyPhase::Up)
        text.reset();
    return std::move(*this);
}

std::optional<std::string_view> KeyEvent::digit_name(char32_t c) {
    static constexpr std::string_view kDigits = "0123456789";
    if (c < U'0' || c > U'9')
        return std::nullopt;
    // The view points into a string literal, so it outlives the call.
    return kDigits.substr(c - U'0', 1);
}

} // namespace zox_spec
