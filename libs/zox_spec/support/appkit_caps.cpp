#include "zox_spec/support/appkit_caps.h"

namespace zox_spec {

Support appkit_support(Cap cap) {
    switch (cap) {
    case Cap::SearchField:
    case Cap::ComboBox:
    case Cap::Stepper:
    case Cap::DateTimePicker:
    case Cap::ColorPicker:
    case Cap::DisclosureGroup:
    case Cap::ImageDecode:
    case Cap::ImageEncode:
    case Cap::ImageProperties:
    case Cap::CanvasBitmap:
    case Cap::CanvasPdf:
    case Cap::Snapshot:
    case Cap::AppMenu:
    case Cap::Dialogs:
    case Cap::FileDialogs:
    case Cap::FolderDialog:
    case Cap::MultiWindow:
    case Cap::Toolbar:
    case Cap::ToolbarSearch:
    case Cap::WindowStates:
    case Cap::WindowFullscreen:
    case Cap::Split:
    case Cap::CoverSheet:
    case Cap::ListRecycling:
    case Cap::ListReorder:
    case Cap::ListItem:
    case Cap::Tree:
    case Cap::TreeMove:
    // GTK's own drag and drop, cursors, key releases and repeats, widened pick
    // areas, display list and label links; wheel and touchpad phases, with
    // snapping when they end.
    case Cap::DragDrop:
    case Cap::Cursor:
    case Cap::KeyPhases:
    case Cap::HitSlop:
    case Cap::Monitors:
    case Cap::TextLinks:
    case Cap::ScrollPhases:
    case Cap::ScrollSnap:
        return Support::Native;
    case Cap::PullRefresh:
    case Cap::PullRefreshGesture:
    case Cap::Pager:
        return Support::Composed;
    default:
        return Support::Unsupported;
    }
}

} // namespace zox_spec
