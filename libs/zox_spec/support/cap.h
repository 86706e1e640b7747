#pragma once
// What a backend can do, asked per capability; the core adapts where a backend
// answers unsupported. Declaration order is fixed, and each capability also has
// a stable ordinal that does not move when capabilities are added.
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zox_spec {

enum class Cap : std::uint8_t {
    SearchField,
    ComboBox,
    Stepper,
    DateTimePicker,
    ColorPicker,
    PullRefresh,
    Pager,
    PullRefreshGesture,
    DragDrop,
    DragExternalImport,
    DragExternalExport,
    DragMultipleItems,
    DragFileReferences,
    DragDeferredReceipt,
    DragFilePromises,
    DragExternalMove,
    ListRecycling,
    UndoBridge,
    EditBridge,
    ListReorder,
    NavReorder,
    ListDelete,
    ListSwipeActions,
    ListEditing,
    ListItem,
    Tree,
    TreeMove,
    TreeSections,
    BaselineAlignment,
    TextRuns,
    TextLinks,
    Lottie,
    NativeSymbols,
    Snapshot,
    NavSplit,
    NavTabs,
    NavTabsAdaptive,
    NavRepresent,
    NavContentList,
    NavHeader,
    Appearance,
    AppMenu,
    Dialogs,
    FileDialogs,
    FolderDialog,
    Animation,
    Cover,
    CoverSheet,
    StatusBarHidden,
    TextEditable,
    TextSelectable,
    LabelSelection,
    TextSpellCheck,
    MultiWindow,
    AppBadgeCount,
    AppBadgeText,
    AppBadgeDot,
    Toolbar,
    ToolbarSearch,
    Inspector,
    Split,
    Cursor,
    FontList,
    ReduceMotion,
    Announce,
    ImageDecode,
    ImageEncode,
    ImageProperties,
    CanvasBitmap,
    CanvasPdf,
    WindowStates,
    WindowFullscreen,
    ContentProtection,
    WindowTabbing,
    DockMenu,
    WindowGeometry,
    WindowPosition,
    WindowLevel,
    WindowAppearance,
    RequestAttention,
    FramelessWindow,
    OverlayTitleBar,
    TransparentWindow,
    WindowMaterial,
    DragRegion,
    StatusItem,
    AppProgress,
    DockVisibility,
    Monitors,
    DynamicShortcuts,
    ListSections,
    ShareActions,
    ScrollOffset,
    ScrollPhases,
    ScrollSnap,
    ScrollZoom,
    ScrollKeyboardDismiss,
    PagerProgress,
    ListViewport,
    ListReaderScroll,
    DisclosureGroup,
    ListScrollAlign,
    Focusable,
    KeyPhases,
    HitSlop,
    NavDrawer,
    FormTrailing,
    FieldLabel,
    NavLargeTitle
};

inline constexpr std::size_t kCapCount = 109;

// The support level a backend answers for a capability.
enum class Support : std::uint8_t { Native = 0, Composed = 1, Unsupported = 2 };

// The capability's name, e.g. "SearchField".
std::string_view cap_name(Cap cap);
// The stable ordinal, a permutation of 0..108 over the declaration order.
std::uint8_t cap_ordinal(Cap cap);

std::ostream &operator<<(std::ostream &out, Cap cap);

} // namespace zox_spec
