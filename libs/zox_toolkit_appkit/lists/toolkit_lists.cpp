// The toolkit's list and outline operations.
#include "zox_toolkit_appkit/appkit.h"

#include "zox_toolkit_appkit/lists/native_list.h"
#include "zox_toolkit_appkit/tree/native_tree.h"
#include "zox_toolkit_appkit/views/emit.h"

namespace zox_toolkit_appkit {

// These operations only turn the toolkit's view handle into its widget and pass the request on;
// the rules for sources and scrolling live in the list and tree functions they call.
void AppKit::attach_list(zox_spec::NativeView list, const zox_spec::ListSource &source) {
    lists::attach_list(widget_of(list), source);
}

void AppKit::attach_tree(zox_spec::NativeView outline, const zox_spec::TreeSource &source) {
    tree::attach_tree(widget_of(outline), source);
}

bool AppKit::list_scroll(zox_spec::NativeView list, const zox_spec::ListScrollRequest &request) {
    return lists::list_scroll(widget_of(list), request);
}

} // namespace zox_toolkit_appkit
