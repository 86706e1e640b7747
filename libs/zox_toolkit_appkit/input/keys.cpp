#include "zox_toolkit_appkit/input/keys.h"

#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_process/text/utf8.h"
#include "zox_spec/event/event.h"
#include "zox_spec/services/keys/markers.h"

namespace zox_toolkit_appkit::input {
namespace {

using zox_spec::KeyEvent;
using zox_spec::KeyPhase;

constexpr std::uint8_t kShift = 1, kCommand = 2, kOption = 4, kControl = 8;

KeyPhase phase_of(const pa::KeyRecord &key) {
    return key.repeat ? KeyPhase::Repeat : KeyPhase::Down;
}

void emit_key(zox_spec::NodeId node, KeyEvent event, KeyPhase phase) {
    emit(node, zox_spec::Event::Key{std::move(event).with_phase(phase)});
}

// Clears the slot however the input method returns.
struct InterpretingScope {
    explicit InterpretingScope(Interpreting i) { state().interpreting = std::move(i); }
    ~InterpretingScope() { state().interpreting.reset(); }
    InterpretingScope(const InterpretingScope &) = delete;
    InterpretingScope &operator=(const InterpretingScope &) = delete;
};

bool single_character(std::string_view text) {
    return zox_process::utf8::count(text) == 1;
}

} // namespace

bool printable(std::string_view chars) {
    for (char32_t c : zox_process::utf8::decode(chars))
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xF700 && c <= 0xF8FF))
            return false;
    return true;
}

bool detail::full_route(pa::ViewKey view, zox_spec::NodeId node, const pa::KeyRecord &key,
                        const std::function<bool()> &input_method, const std::function<bool()> &shortcut) {
    // Command key equivalents belong to the menus.
    if (key.modifiers & kCommand)
        return false;
    std::uint8_t mods = key.modifiers & (kShift | kOption | kControl);
    bool is_composing = composing(view);
    bool option = (mods & kOption) != 0;
    // Option and Control chords reach the window's shortcuts before the node, as key equivalents do.
    if (!is_composing && (mods & (kOption | kControl)) && shortcut && shortcut())
        return true;
    KeyPhase phase = phase_of(key);
    if (key.repeat && !is_composing && !owns_repeat(key))
        return true;
    if (!is_composing && !key.named.empty()) {
        emit_key(node, KeyEvent::named(key.named, mods), phase);
        if (!key.repeat)
            claim_key(key, node, std::string(key.named));
        return true;
    }
    bool text = !key.chars.empty() && printable(key.chars);
    if (!is_composing) {
        if (mods & kControl) {
            // Control chords never reach the input method.
            if (text) {
                emit_key(node, KeyEvent::named(key.chars, mods), phase);
                if (!key.repeat)
                    claim_key(key, node, key.chars);
            }
            return true;
        }
        // A dead key types nothing of its own, yet starts what the input method composes.
        if (!text && !key.composes)
            return !option;
    }
    InterpretingScope scope(Interpreting{key.chars, mods, phase, key});
    bool taken = input_method && input_method();
    // An Option chord that types nothing goes on to the window (mnemonics among others).
    return taken || is_composing || !option;
}

bool short_route_key_down(zox_spec::NodeId node, const pa::KeyRecord &key) {
    std::string name;
    if (key.named == "ArrowLeft" || key.named == "ArrowRight" || key.named == "ArrowDown" ||
        key.named == "ArrowUp" || key.named == "PageUp" || key.named == "PageDown") {
        name = key.named;
    } else {
        if (key.modifiers & (kCommand | kOption | kControl))
            return false;
        auto chars = zox_process::utf8::decode(key.chars);
        if (chars.size() != 1)
            return false;
        auto digit = KeyEvent::digit_name(chars[0]);
        if (!digit)
            return false;
        name = *digit;
    }
    if (!zox_spec::keys::handled(node))
        return false;
    if (key.repeat) {
        if (!owns_repeat(key))
            return false;
        emit_key(node, KeyEvent::named(name, key.modifiers), KeyPhase::Repeat);
        return true;
    }
    emit_key(node, KeyEvent::named(name, key.modifiers), KeyPhase::Down);
    claim_key(key, node, name);
    return true;
}

void claim_key(const pa::KeyRecord &key, zox_spec::NodeId node, std::string name) {
    if (!key.in_window || key.responder == 0)
        return;
    state().claims.down(key.code, node, std::move(name), key.responder);
}

bool owns_repeat(const pa::KeyRecord &key) {
    return state().claims.owns_repeat(key.code, key.responder);
}

void forget_keys(zox_spec::NodeId node) {
    state().claims.forget_node(node);
}

const KeyClaims &claims() {
    return state().claims;
}

void observe_key_down(pa::KeyRecord &key) {
    auto &held = state().held;
    key.repeat = held.contains(key.code);
    if (!key.repeat) {
        held.insert(key.code);
        state().claims.fresh_press(key.code);
    }
}

bool observe_key_up(const pa::KeyRecord &key) {
    state().held.erase(key.code);
    std::optional<KeyClaim> claim = state().claims.take(key.code);
    state().claims.fresh_press(key.code);
    if (!claim)
        return false;
    // The claiming node gets its Up even when focus moved away during the
    // hold, or its held-key state would stick; only then does the key-up
    // pass on to the view that has focus now.
    emit_key(claim->node, KeyEvent::named(claim->name, key.modifiers), KeyPhase::Up);
    return key.in_window && key.responder != 0 && claim->responder == key.responder;
}

void forget_held_keys() {
    state().held.clear();
}

// --- the text input client ---

void insert_text(pa::ViewKey view, std::string_view text) {
    std::optional<zox_spec::NodeId> node = tables().key_nodes.get(view);
    if (!node)
        return;
    state().marked.remove(view);
    if (text.empty())
        return;
    const std::optional<Interpreting> &during = state().interpreting;
    if (!during) {
        // The character palette, dictation, or a click that commits marked text.
        emit(*node, zox_spec::Event::Key{KeyEvent::typed_text(std::string(text), std::uint8_t{0})});
        return;
    }
    if (!single_character(text)) {
        // An input method committing a word.
        emit(*node, zox_spec::Event::Key{KeyEvent::typed_text(std::string(text), during->modifiers)});
        return;
    }
    Interpreting key = *during;
    if (key.phase == KeyPhase::Down)
        claim_key(key.key, *node, key.chars);
    emit_key(*node, KeyEvent::typed_by(key.chars, std::string(text), key.modifiers), key.phase);
}

void set_marked_text(pa::ViewKey view, std::string_view text) {
    if (text.empty())
        state().marked.remove(view);
    else
        state().marked.insert(view, std::string(text));
}

void unmark_text(pa::ViewKey view) {
    state().marked.remove(view);
}

bool composing(pa::ViewKey view) {
    return state().marked.contains(view);
}

std::optional<std::string> marked_text(pa::ViewKey view) {
    return state().marked.get(view);
}

std::optional<std::pair<std::size_t, std::size_t>> marked_range(pa::ViewKey view) {
    std::optional<std::string> text = marked_text(view);
    if (!text)
        return std::nullopt;
    std::size_t units = 0;
    for (char32_t c : zox_process::utf8::decode(*text))
        units += c > 0xFFFF ? 2 : 1;
    return std::pair<std::size_t, std::size_t>{0, units};
}

bool resign_key_view(pa::ViewKey view, std::optional<zox_spec::NodeId> node) {
    bool had = state().marked.take(view).has_value();
    // The node's claims stay: its held keys still end with Up at their
    // key-up, and their repeats stop since the focus widget changed.
    if (node)
        emit(*node, zox_spec::Event::Focus{false});
    return had;
}

const std::optional<Interpreting> &interpreting() {
    return state().interpreting;
}

} // namespace zox_toolkit_appkit::input
