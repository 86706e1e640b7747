/*
 * Turns a capability into its name, its stable number or printed text by way of two constant
 * tables. The underlying value of a Cap is its position in the enum's declaration, and that
 * position indexes both tables, so the enum, the count and the two tables have to change together.
 * Names simply follow the declaration, while ordinals are looked up, which lets an enumerator be
 * inserted in the middle without renumbering the others. The tables are constexpr, so the lookups
 * share no mutable state and need no set-up call first.
 */
#include "zox_spec/support/cap.h"

#include <array>
#include <ostream>

namespace zox_spec {

namespace {

// Entry i is the spelling of the enumerator whose value is i: DragDrop is the ninth enumerator,
// has the value 8 and finds its name at index 8. The size comes from kCapCount, so a surplus name
// fails to compile, but a shortage does not: the tail is filled with empty views. A name put in
// the wrong slot compiles as well and shifts the names between the two places. When a capability
// is added, raise kCapCount and insert its name at the position it has in the enum.
constexpr std::array<std::string_view, kCapCount> kNames = {"SearchField",
                                                            "ComboBox",
                                                            "Stepper",
                                                            "DateTimePicker",
                                                            "ColorPicker",
                                                            "PullRefresh",
                                                            "Pager",
                                                            "PullRefreshGesture",
                                                            "DragDrop",
                                                            "DragExternalImport",
                                                            "DragExternalExport",
                                                            "DragMultipleItems",
                                                            "DragFileReferences",
                                                            "DragDeferredReceipt",
                                                            "DragFilePromises",
                                                            "DragExternalMove",
                                                            "ListRecycling",
                                                            "UndoBridge",
                                                            "EditBridge",
                                                            "ListReorder",
                                                            "NavReorder",
                                                            "ListDelete",
                                                            "ListSwipeActions",
                                                            "ListEditing",
                                                            "ListItem",
                                                            "Tree",
                                                            "TreeMove",
                                                            "TreeSections",
                                                            "BaselineAlignment",
                                                            "TextRuns",
                                                            "TextLinks",
                                                            "Lottie",
                                                            "NativeSymbols",
                                                            "Snapshot",
                                                            "NavSplit",
                                                            "NavTabs",
                                                            "NavTabsAdaptive",
                                                            "NavRepresent",
                                                            "NavContentList",
                                                            "NavHeader",
                                                            "Appearance",
                                                            "AppMenu",
                                                            "Dialogs",
                                                            "FileDialogs",
                                                            "FolderDialog",
                                                            "Animation",
                                                            "Cover",
                                                            "CoverSheet",
                                                            "StatusBarHidden",
                                                            "TextEditable",
                                                            "TextSelectable",
                                                            "LabelSelection",
                                                            "TextSpellCheck",
                                                            "MultiWindow",
                                                            "AppBadgeCount",
                                                            "AppBadgeText",
                                                            "AppBadgeDot",
                                                            "Toolbar",
                                                            "ToolbarSearch",
                                                            "Inspector",
                                                            "Split",
                                                            "Cursor",
                                                            "FontList",
                                                            "ReduceMotion",
                                                            "Announce",
                                                            "ImageDecode",
                                                            "ImageEncode",
                                                            "ImageProperties",
                                                            "CanvasBitmap",
                                                            "CanvasPdf",
                                                            "WindowStates",
                                                            "WindowFullscreen",
                                                            "ContentProtection",
                                                            "WindowTabbing",
                                                            "DockMenu",
                                                            "WindowGeometry",
                                                            "WindowPosition",
                                                            "WindowLevel",
                                                            "WindowAppearance",
                                                            "RequestAttention",
                                                            "FramelessWindow",
                                                            "OverlayTitleBar",
                                                            "TransparentWindow",
                                                            "WindowMaterial",
                                                            "DragRegion",
                                                            "StatusItem",
                                                            "AppProgress",
                                                            "DockVisibility",
                                                            "Monitors",
                                                            "DynamicShortcuts",
                                                            "ListSections",
                                                            "ShareActions",
                                                            "ScrollOffset",
                                                            "ScrollPhases",
                                                            "ScrollSnap",
                                                            "ScrollZoom",
                                                            "ScrollKeyboardDismiss",
                                                            "PagerProgress",
                                                            "ListViewport",
                                                            "ListReaderScroll",
                                                            "DisclosureGroup",
                                                            "ListScrollAlign",
                                                            "Focusable",
                                                            "KeyPhases",
                                                            "HitSlop",
                                                            "NavDrawer",
                                                            "FormTrailing",
                                                            "FieldLabel",
                                                            "NavLargeTitle"};

// Indexed by declaration position, with the stable ordinal as the value. The two differ:
// SearchField at position 0 has ordinal 80, DragDrop at 8 has 0, and LabelSelection at 51 has 102
// between neighbours 37 and 38. A capability added to these 109 takes the next free number, 109,
// at its own position, and the existing numbers stay as they are. A missing entry would leave a 0
// at the end, which is already DragDrop's, and a repeated number would make two capabilities
// indistinguishable by ordinal. The element type ends at 255.
constexpr std::array<std::uint8_t, kCapCount> kOrdinals = {
    80, 81, 82, 83, 84, 85, 86, 87,  0,  1,  2,  3,   4,   5,  6,  7,   8,   9,   10,  11,  12, 13,
    14, 76, 77, 15, 16, 74, 17, 18,  19, 20, 21, 22,  23,  24, 25, 26,  27,  28,  29,  30,  31, 32,
    88, 33, 34, 75, 35, 36, 37, 102, 38, 39, 40, 41,  42,  43, 44, 45,  73,  46,  47,  48,  49, 50,
    51, 52, 78, 79, 53, 54, 55, 56,  57, 58, 59, 60,  61,  62, 63, 64,  65,  66,  67,  68,  69, 70,
    71, 72, 89, 90, 91, 92, 93, 94,  95, 96, 97, 103, 104, 98, 99, 100, 101, 105, 106, 107, 108};

} // namespace

// The view refers to a string literal, so it stays valid for the whole run of the program and the
// caller has nothing to free. The index is not checked: the precondition is a declared enumerator,
// with a value below kCapCount, although the enum's one-byte type can hold values up to 255
// through a cast.
std::string_view cap_name(Cap cap) {
    return kNames[static_cast<std::size_t>(cap)];
}

// Use this number, not the enum's underlying value, wherever a capability must keep its identity
// while the enum grows: inserting an enumerator shifts the underlying values of those after it,
// but their entries move along with them in the table. The same precondition holds as for
// cap_name, since the index is used unchecked.
std::uint8_t cap_ordinal(Cap cap) {
    return kOrdinals[static_cast<std::size_t>(cap)];
}

// Prints the name, so Cap::Tree appears as "Tree". A scoped enum has no implicit conversion to an
// integer, so without this overload streaming a Cap would not compile.
std::ostream &operator<<(std::ostream &out, Cap cap) {
    return out << cap_name(cap);
}

} // namespace zox_spec
