#include "zox_spec/support/appkit_caps.h"

namespace zox_spec {

Support appkit_support(Cap cap) {
    switch (cap) {
    // Drops from other programs and drags out to them, file lists among them.
    case Cap::DragExternalImport:
    case Cap::DragExternalExport:
    case Cap::DragFileReferences:
    // The menu bar's Edit and Undo items, the sidebar's row drags, labels
    // (runs, selection, baselines), text fields and areas.
    case Cap::UndoBridge:
    case Cap::EditBridge:
    case Cap::NavReorder:
    case Cap::BaselineAlignment:
    case Cap::TextRuns:
    case Cap::TextEditable:
    case Cap::TextSelectable:
    case Cap::LabelSelection:
    // Navigation hosts: nested panes, a notebook, the content list and the
    // header; inspectors beside their content; covers over the window.
    case Cap::NavSplit:
    case Cap::NavTabs:
    case Cap::NavContentList:
    case Cap::NavHeader:
    case Cap::Inspector:
    case Cap::Cover:
    // GTK's settings, Pango's families, window moves, focus, and what lists
    // and scroll views report of their scrolling.
    case Cap::Appearance:
    case Cap::ReduceMotion:
    case Cap::FontList:
    case Cap::DragRegion:
    case Cap::Focusable:
    case Cap::ListSections:
    case Cap::ScrollOffset:
    case Cap::ListViewport:
    case Cap::ListReaderScroll:
    case Cap::ListScrollAlign:
        return Support::Native;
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
    // A popover of our own with Copy and the application's share actions;
    // the system has no share services to add.
    case Cap::ShareActions:
        return Support::Native;
    case Cap::PullRefresh:
    case Cap::PullRefreshGesture:
    // Built here where GTK has nothing: several items travel in our own
    // payload, symbols are theme icons or our outlines, motion is our own
    // engine on the frame clock, spelling is enchant's, an outline's group
    // rows are rows the source builds that cannot be selected, the pager
    // turns its pages by keys, drags, scrolls and its dots, and a row slides
    // over its swipe actions on a sideways touchpad scroll.
    case Cap::DragMultipleItems:
    case Cap::NativeSymbols:
    case Cap::Animation:
    case Cap::TextSpellCheck:
    case Cap::TreeSections:
    case Cap::Pager:
    case Cap::ListSwipeActions:
        return Support::Composed;
    default:
        return Support::Unsupported;
    }
}

} // namespace zox_spec
