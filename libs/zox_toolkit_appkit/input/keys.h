#pragma once
// Key routing: key-downs that reach a key-taking view become Key events for
// its node, or are left to the menus and the input method; key-ups and fresh
// presses pass through the window's monitor first.
#include "zox_toolkit_appkit/input/key_claims.h"

#include "platform/appkit/input/records.h"
#include "zox_spec/keys/key_event.h"
#include "zox_spec/value/node_id.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zox_toolkit_appkit::input {

namespace pa = platform::appkit;

// The key-down being handed to the input method.
struct Interpreting {
    std::string chars;
    std::uint8_t modifiers = 0;
    zox_spec::KeyPhase phase = zox_spec::KeyPhase::Down;
    pa::KeyRecord key;
};

namespace detail {
bool full_route(pa::ViewKey view, zox_spec::NodeId node, const pa::KeyRecord &key,
                const std::function<bool()> &input_method, const std::function<bool()> &shortcut);
} // namespace detail

// For nodes that take typed text. True when the key was consumed, emitted or
// not; false leaves it to GTK: Command chords (the menus answer them), and
// Option chords the input method does not take, as GTK's text widgets leave
// them. `input_method` hands the key to the view's input method, which
// reports through insert_text, and answers whether it took the key (one that
// answers nothing took it). `shortcut` runs a window shortcut matching the
// key, if any: Option and Control chords go there before the node, as key
// equivalents do.
template <class F>
bool full_route_key_down(pa::ViewKey view, zox_spec::NodeId node, const pa::KeyRecord &key, F &&input_method,
                         const std::function<bool()> &shortcut = {}) {
    if constexpr (std::is_void_v<std::invoke_result_t<F &>>)
        return detail::full_route(
            view, node, key,
            [&] {
                input_method();
                return true;
            },
            shortcut);
    else
        return detail::full_route(
            view, node, key, [&] { return bool(input_method()); }, shortcut);
}

// For nodes that handle keys but take no text: arrows and bare digits only.
// True when it emitted; false leaves the key to the view.
bool short_route_key_down(zox_spec::NodeId node, const pa::KeyRecord &key);

// Records the claim when the window has a focus widget.
void claim_key(const pa::KeyRecord &key, zox_spec::NodeId node, std::string name);
bool owns_repeat(const pa::KeyRecord &key);
void forget_keys(zox_spec::NodeId node);
const KeyClaims &claims();

// The monitor's half, seen before any view. A press of a code not held ends
// its older claims and is no repeat; a held code's press is a repeat.
void observe_key_down(pa::KeyRecord &key);
// True swallows the key-up (it matched a claim of the focus widget).
bool observe_key_up(const pa::KeyRecord &key);
// The window lost focus: no key counts as held any more.
void forget_held_keys();

// Printable: every character at least U+0020, none in U+007F..U+009F or in
// the private-use block U+F700..U+F8FF.
bool printable(std::string_view chars);

// The text input client of a canvas.
void insert_text(pa::ViewKey view, std::string_view text);
void set_marked_text(pa::ViewKey view, std::string_view text);
void unmark_text(pa::ViewKey view);
bool composing(pa::ViewKey view);
std::optional<std::string> marked_text(pa::ViewKey view);
// Location and length in UTF-16 code units; none without marked text.
std::optional<std::pair<std::size_t, std::size_t>> marked_range(pa::ViewKey view);
// Losing focus: the composition ends (true when there was one, so the
// caller discards the input method's) and the node gets Focus false. Its
// claims stay until their key-ups, so a held key still ends with Up.
bool resign_key_view(pa::ViewKey view, std::optional<zox_spec::NodeId> node);
const std::optional<Interpreting> &interpreting();

} // namespace zox_toolkit_appkit::input
