#pragma once
// A canvas as a key-taking view: its presses take the full or the short route
// by its node's marks, and its input method reports typed and composed text.
#include "platform/appkit/widget.h"
#include "zox_spec/value/node_id.h"

namespace zox_toolkit_appkit::input {

void adopt_key_view(platform::appkit::Widget *view, zox_spec::NodeId node);

} // namespace zox_toolkit_appkit::input
