#pragma once
// Help texts and popovers attached to a node: a native tooltip that follows a
// text source (touch help instead where the toolkit needs it), touch help shown
// in a popover on a long press for 3 seconds, and a popover shown while a flag
// is true.
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/tree/rnode.h"

#include "zox_reactive/signal.h"

#include <functional>

namespace zox_pieces::context {

inline constexpr std::uint32_t kTouchHelpMs = 3000;

using ContentFn = std::function<void(zox_core::BuildCx)>;

void install_tooltip(zox_core::RNode node, TextSource text);
// `touch`: the toolkit has no hover pointer, so the node also gets touch help
// on the next frame unless a context menu or a long press there is already its.
void install_tooltip(zox_core::RNode node, TextSource text, bool touch);
void install_touch_help(zox_core::RNode node, TextSource text);
// The content is built into a new detached container each time the flag turns
// true and torn down when it turns false; a popover the toolkit refuses, or one
// the user dismisses, sets the flag back to false.
void install_popover(zox_core::RNode anchor, zox_reactive::Signal<bool> visible, ContentFn content);

} // namespace zox_pieces::context
