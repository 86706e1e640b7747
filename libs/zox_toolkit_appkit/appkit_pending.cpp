// Operations this backend does not offer yet: windows, lists, drawing, input,
// images and the application services come with the issues that build them.
// Each answers as a backend without the feature does.
#include "zox_toolkit_appkit/appkit.h"

namespace zox_toolkit_appkit {

void AppKit::attach_list(zox_spec::NativeView, const zox_spec::ListSource &) {}
void AppKit::attach_tree(zox_spec::NativeView, const zox_spec::TreeSource &) {}
bool AppKit::list_scroll(zox_spec::NativeView, const zox_spec::ListScrollRequest &) {
    return {};
}

} // namespace zox_toolkit_appkit
