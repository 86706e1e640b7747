#pragma once
// App-wide values of the thread: search hosts, the standard edit and undo
// actions, the modifier override, and the appearance the toolkit reports.
#include "zox_core/app/app_group.h"

#include "zox_spec/ink/palette.h"
#include "zox_spec/toolkit/app_services.h"

#include "zox_geometry/space/rect.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core::app {

// Search hosts: the newest host of the focused window takes the search command.
void register_search_host(RNode host);
void unregister_search_host(RNode host);
std::optional<RNode> inline_search_host();
void focus_search();

void set_modifier_override(std::optional<zox_spec::Modifiers> modifiers);
zox_spec::Modifiers modifiers();

// The action id of the standard command, registered on first request.
std::uint64_t edit_action_id(zox_spec::EditOp op);
std::uint64_t undo_action_id(bool redo);
// The id already registered, 0 when none was.
std::uint64_t registered_edit_action_id(zox_spec::EditOp op);
std::uint64_t registered_undo_action_id(bool redo);
// Gives the registered edit and undo ids their handlers again (after the
// action table was emptied).
void rebind_edit_actions();

// The callbacks that perform the standard commands; none makes them do nothing.
void set_edit_invoke(std::function<void(zox_spec::EditOp)> invoke);
void set_undo_invoke(std::function<void(bool redo)> invoke);
// Runs the callback inside one reactive batch; false when none is installed.
bool invoke_edit(zox_spec::EditOp op);
void dispatch_edit_invoke(zox_spec::EditOp op);
bool invoke_undo(bool redo);
void dispatch_undo_invoke(bool redo);

// The toolkit's palette installed as the thread's current one; the current
// palette as it is when the tree is absent or busy.
zox_spec::Palette read_system_palette();
void note_appearance_changed();
void set_appearance(zox_spec::Appearance appearance);
void set_app_badge(const zox_spec::AppBadge &badge);

// Automation types text into an element: a text field or area takes it as
// its text; any other node hears a "zox:synthesized-text" event. Either way
// an Input event with the text follows, as if typed.
void synthesize_text(RNode node, std::string_view text);

// Tree reads of automation scripts: the node of an element id (the first
// colon-separated piece of the arguments), a node's frame, a window snapshot.
std::optional<RNode> node_for_id(std::string_view arguments);
std::optional<zox_geometry::Rect> frame_of(RNode node);
std::expected<std::vector<std::uint8_t>, std::string> snapshot();

} // namespace zox_core::app
