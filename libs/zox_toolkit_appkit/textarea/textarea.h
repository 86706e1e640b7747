#pragma once
// The text area node: a GtkTextView in a scrolled window, with its own undo
// history (an application-set text is irreversible), a placeholder, submit on
// Return, a height between its minimum and maximum line counts, and spell
// checking through enchant.
#include "platform/appkit/widget.h"
#include "zox_geometry/space/size.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/value/node_id.h"

#include <any>

namespace zox_toolkit_appkit::textarea {

// Null for props of another type (the caller shows the placeholder).
platform::appkit::Widget *realize_any(const std::any &props, zox_spec::NodeId node);
void update_any(platform::appkit::Widget *view, const std::any &patch);
zox_geometry::Size measure_any(platform::appkit::Widget *view, zox_spec::Proposal proposal);
void set_direction(platform::appkit::Widget *view, bool rtl);
// The text view inside, or null for another view.
platform::appkit::Widget *text_view(platform::appkit::Widget *view);
// Whether the spell-checking flag is set (the text is checked when the
// locale's language has a dictionary).
bool spell_checking(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::textarea
