/*
 * Exercises a set of small support services: placeholder reports, capability numbering, capture
 * holds and fences, environment lookups, window options, touch pressure, and the drop rules for
 * dragging navigation rows. Most tests are tables of inputs with the expected answer, run through
 * one function. Some of them touch state that outlives a single call, namely environment
 * variables, the list of placeholder kinds seen and the registered capture holds. For the
 * environment a guard object puts the old values back, and in the other cases the order of the
 * calls within the test matters.
 */
#include "zox_spec/event/touch.h"
#include "zox_spec/services/capture/capture.h"
#include "zox_spec/services/environment/environment.h"
#include "zox_spec/services/placeholder/placeholder.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/support/nav_drag.h"
#include "zox_spec/support/window_options.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace zox_spec;

namespace {

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    // Passing null removes the variable, which differs from passing "", which leaves it set but
    // empty. The previous state is recorded before the change, once per call, even if the same
    // name is set again.
    void set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv or unsetenv. An empty optional records that the variable did not
        // exist.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undoing in reverse order lets the oldest value win when a name was set twice. If A was
        // replaced by B and then by C, the list holds A, B, and the walk writes B first and A
        // last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // One entry per call to set, oldest first; the destructor depends on that order.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

// Three reports over two kinds must give two log records, because the repeated kind is silent the
// second time. The records keep the order of the reports, whereas the list of seen kinds is
// sorted.
TEST(Placeholder, ReportsEachKindOnceAndListsThemSorted) {
    // Has to exist before the first report, as the test reads the warnings back from it.
    zox_process::testing::LogCapture capture;
    placeholder::report("zox.test.zeta", "appkit");
    placeholder::report("zox.test.zeta", "appkit");
    placeholder::report("zox.test.alpha", "gtk");
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[0].target, "zox_spec::placeholder");
    EXPECT_EQ(capture.records()[0].level, zox_process::log::Level::Warn);
    EXPECT_EQ(capture.messages()[0],
              "no renderer for piece kind \"zox.test.zeta\" on appkit \u2014 is the piece's "
              "appkit feature enabled? (rendering a placeholder)");
    // The test looks up its own two kinds instead of comparing the whole list, so kinds reported
    // elsewhere in the same process do not disturb it.
    auto seen = placeholder::seen();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    auto alpha = std::find(seen.begin(), seen.end(), "zox.test.alpha");
    auto zeta = std::find(seen.begin(), seen.end(), "zox.test.zeta");
    ASSERT_NE(alpha, seen.end());
    EXPECT_LT(alpha, zeta);
}

// Every capability in declaration order, with its name and its stable ordinal:
// backends and saved data hold ordinals, so none may move.
TEST(Cap, EveryCapabilityKeepsItsPositionNameAndOrdinal) {
    struct Case {
        Cap cap;
        std::string_view name;
        int ordinal;
    };
    // A row's place in the table must equal the enum value, while the last column is a separate
    // number. SearchField stands at position 0 but has ordinal 80, and DragDrop stands at position
    // 8 with ordinal 0. A capability added in the middle of the enum therefore needs its row at
    // the same place, or the position check fails for the rows after it, and existing ordinals
    // stay as they are.
    const Case cases[] = {
        {Cap::SearchField, "SearchField", 80},
        {Cap::ComboBox, "ComboBox", 81},
        {Cap::Stepper, "Stepper", 82},
        {Cap::DateTimePicker, "DateTimePicker", 83},
        {Cap::ColorPicker, "ColorPicker", 84},
        {Cap::PullRefresh, "PullRefresh", 85},
        {Cap::Pager, "Pager", 86},
        {Cap::PullRefreshGesture, "PullRefreshGesture", 87},
        {Cap::DragDrop, "DragDrop", 0},
        {Cap::DragExternalImport, "DragExternalImport", 1},
        {Cap::DragExternalExport, "DragExternalExport", 2},
        {Cap::DragMultipleItems, "DragMultipleItems", 3},
        {Cap::DragFileReferences, "DragFileReferences", 4},
        {Cap::DragDeferredReceipt, "DragDeferredReceipt", 5},
        {Cap::DragFilePromises, "DragFilePromises", 6},
        {Cap::DragExternalMove, "DragExternalMove", 7},
        {Cap::ListRecycling, "ListRecycling", 8},
        {Cap::UndoBridge, "UndoBridge", 9},
        {Cap::EditBridge, "EditBridge", 10},
        {Cap::ListReorder, "ListReorder", 11},
        {Cap::NavReorder, "NavReorder", 12},
        {Cap::ListDelete, "ListDelete", 13},
        {Cap::ListSwipeActions, "ListSwipeActions", 14},
        {Cap::ListEditing, "ListEditing", 76},
        {Cap::ListItem, "ListItem", 77},
        {Cap::Tree, "Tree", 15},
        {Cap::TreeMove, "TreeMove", 16},
        {Cap::TreeSections, "TreeSections", 74},
        {Cap::BaselineAlignment, "BaselineAlignment", 17},
        {Cap::TextRuns, "TextRuns", 18},
        {Cap::TextLinks, "TextLinks", 19},
        {Cap::Lottie, "Lottie", 20},
        {Cap::NativeSymbols, "NativeSymbols", 21},
        {Cap::Snapshot, "Snapshot", 22},
        {Cap::NavSplit, "NavSplit", 23},
        {Cap::NavTabs, "NavTabs", 24},
        {Cap::NavTabsAdaptive, "NavTabsAdaptive", 25},
        {Cap::NavRepresent, "NavRepresent", 26},
        {Cap::NavContentList, "NavContentList", 27},
        {Cap::NavHeader, "NavHeader", 28},
        {Cap::Appearance, "Appearance", 29},
        {Cap::AppMenu, "AppMenu", 30},
        {Cap::Dialogs, "Dialogs", 31},
        {Cap::FileDialogs, "FileDialogs", 32},
        {Cap::FolderDialog, "FolderDialog", 88},
        {Cap::Animation, "Animation", 33},
        {Cap::Cover, "Cover", 34},
        {Cap::CoverSheet, "CoverSheet", 75},
        {Cap::StatusBarHidden, "StatusBarHidden", 35},
        {Cap::TextEditable, "TextEditable", 36},
        {Cap::TextSelectable, "TextSelectable", 37},
        {Cap::LabelSelection, "LabelSelection", 102},
        {Cap::TextSpellCheck, "TextSpellCheck", 38},
        {Cap::MultiWindow, "MultiWindow", 39},
        {Cap::AppBadgeCount, "AppBadgeCount", 40},
        {Cap::AppBadgeText, "AppBadgeText", 41},
        {Cap::AppBadgeDot, "AppBadgeDot", 42},
        {Cap::Toolbar, "Toolbar", 43},
        {Cap::ToolbarSearch, "ToolbarSearch", 44},
        {Cap::Inspector, "Inspector", 45},
        {Cap::Split, "Split", 73},
        {Cap::Cursor, "Cursor", 46},
        {Cap::FontList, "FontList", 47},
        {Cap::ReduceMotion, "ReduceMotion", 48},
        {Cap::Announce, "Announce", 49},
        {Cap::ImageDecode, "ImageDecode", 50},
        {Cap::ImageEncode, "ImageEncode", 51},
        {Cap::ImageProperties, "ImageProperties", 52},
        {Cap::CanvasBitmap, "CanvasBitmap", 78},
        {Cap::CanvasPdf, "CanvasPdf", 79},
        {Cap::WindowStates, "WindowStates", 53},
        {Cap::WindowFullscreen, "WindowFullscreen", 54},
        {Cap::ContentProtection, "ContentProtection", 55},
        {Cap::WindowTabbing, "WindowTabbing", 56},
        {Cap::DockMenu, "DockMenu", 57},
        {Cap::WindowGeometry, "WindowGeometry", 58},
        {Cap::WindowPosition, "WindowPosition", 59},
        {Cap::WindowLevel, "WindowLevel", 60},
        {Cap::WindowAppearance, "WindowAppearance", 61},
        {Cap::RequestAttention, "RequestAttention", 62},
        {Cap::FramelessWindow, "FramelessWindow", 63},
        {Cap::OverlayTitleBar, "OverlayTitleBar", 64},
        {Cap::TransparentWindow, "TransparentWindow", 65},
        {Cap::WindowMaterial, "WindowMaterial", 66},
        {Cap::DragRegion, "DragRegion", 67},
        {Cap::StatusItem, "StatusItem", 68},
        {Cap::AppProgress, "AppProgress", 69},
        {Cap::DockVisibility, "DockVisibility", 70},
        {Cap::Monitors, "Monitors", 71},
        {Cap::DynamicShortcuts, "DynamicShortcuts", 72},
        {Cap::ListSections, "ListSections", 89},
        {Cap::ShareActions, "ShareActions", 90},
        {Cap::ScrollOffset, "ScrollOffset", 91},
        {Cap::ScrollPhases, "ScrollPhases", 92},
        {Cap::ScrollSnap, "ScrollSnap", 93},
        {Cap::ScrollZoom, "ScrollZoom", 94},
        {Cap::ScrollKeyboardDismiss, "ScrollKeyboardDismiss", 95},
        {Cap::PagerProgress, "PagerProgress", 96},
        {Cap::ListViewport, "ListViewport", 97},
        {Cap::ListReaderScroll, "ListReaderScroll", 103},
        {Cap::DisclosureGroup, "DisclosureGroup", 104},
        {Cap::ListScrollAlign, "ListScrollAlign", 98},
        {Cap::Focusable, "Focusable", 99},
        {Cap::KeyPhases, "KeyPhases", 100},
        {Cap::HitSlop, "HitSlop", 101},
        {Cap::NavDrawer, "NavDrawer", 105},
        {Cap::FormTrailing, "FormTrailing", 106},
        {Cap::FieldLabel, "FieldLabel", 107},
        {Cap::NavLargeTitle, "NavLargeTitle", 108},
    };
    // Without this check a capability added at the end of the enum but not to the table would go
    // unnoticed, since the loop only visits the rows that exist.
    ASSERT_EQ(std::size(cases), kCapCount);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(static_cast<std::size_t>(c.cap), i) << c.name;
        EXPECT_EQ(cap_name(c.cap), c.name);
        EXPECT_EQ(cap_ordinal(c.cap), c.ordinal) << c.name;
        // Streaming a capability must give the same text as cap_name, so both ways of printing are
        // held to one column.
        std::ostringstream out;
        out << c.cap;
        EXPECT_EQ(out.str(), c.name);
    }
}

namespace {
bool settled_yes() {
    return true;
}
bool settled_no() {
    return false;
}
// Counts calls to the probe below, which is registered after an unsettled one; a count of zero
// proves that it was not asked.
int later_calls = 0;
bool counted() {
    ++later_calls;
    return true;
}
} // namespace

TEST(Capture, HoldsAndFence) {
    // Has to come before the registrations below, because it checks the answer for an empty list:
    // nothing to wait for counts as settled.
    EXPECT_TRUE(capture::holds_settled()); // no holds registered yet
    capture::register_hold(settled_yes);
    capture::register_hold(settled_no);
    // The order of registration matters here: the counting probe must follow the unsettled one for
    // the early stop to show.
    capture::register_hold(counted);
    EXPECT_FALSE(capture::holds_settled());
    EXPECT_EQ(later_calls, 0); // stops at the first unsettled probe

    // Polling a fence gives one of three answers: true when nothing was begun, false while a
    // request is pending, and a string once its result has arrived.
    capture::Fence fence;
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(true)));
    EXPECT_TRUE(fence.begin(7));
    // Beginning the same number again while it is pending is refused, and the pending request is
    // left as it was.
    EXPECT_FALSE(fence.begin(7));
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
    // A result for a number that is not the pending one is ignored, so the fence still answers
    // false.
    fence.complete(8, "other");
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
    fence.complete(7, "shot");
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    // Reading the result does not use it up, so a second poll returns the same string.
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    fence.complete(7, "late"); // no longer pending
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    // A new request replaces the finished one: the old string is gone and polling answers false
    // again.
    EXPECT_TRUE(fence.begin(9));
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
}

TEST(Environment, RouteOfUrl) {
    EXPECT_EQ(route_of_url("app://settings/general"), "settings/general");
    EXPECT_EQ(route_of_url("settings"), "settings");
    EXPECT_EQ(route_of_url("a://b://c"), "b://c");
}

// The whole value must be a finite number apart from spaces around it, so "2x" is refused although
// it starts with a number. Both 0.5 and 4 are still accepted, while 0.25 and 5 give no scale at
// all instead of being limited to the range.
TEST(Environment, CaptureScale) {
    struct Case {
        const char *value;
        std::optional<double> want;
    } cases[] = {{"2", 2.0},
                 {" 1.5 ", 1.5},
                 {"0.5", 0.5},
                 {"4", 4.0},
                 {"0.25", std::nullopt},
                 {"5", std::nullopt},
                 {"inf", std::nullopt},
                 {"text", std::nullopt},
                 {"", std::nullopt},
                 {"nan", std::nullopt},
                 {"2x", std::nullopt},
                 {nullptr, std::nullopt}};
    for (auto &c : cases) {
        // Created inside the loop, so the variable is restored before the next case sets it.
        ScopedEnv env;
        env.set("ZOX_CAPTURE_SCALE", c.value);
        EXPECT_EQ(capture_scale(), c.want) << (c.value ? c.value : "(unset)");
    }
}

// Hints are listed from LANGUAGE, then LC_ALL, then LANG. In the first case "fr_CA:en" splits into
// fr-CA and en, and "en_US.UTF-8" loses its encoding and becomes en-US. The names C and POSIX and
// empty list entries give no hint, and in the third case the de from LC_ALL is not listed twice.
TEST(Environment, PosixLocaleHints) {
    struct Case {
        const char *language;
        const char *lc_all;
        const char *lang;
        std::vector<std::string> want;
    } cases[] = {
        {"fr_CA:en", nullptr, "en_US.UTF-8", {"fr-CA", "en", "en-US"}},
        {nullptr, nullptr, "C", {}},
        {"de::POSIX", "de", "pt_BR.ISO-8859-1", {"de", "pt-BR"}},
        {"\xff", nullptr, "es", {"es"}}, // not valid text: as if unset
    };
    for (auto &c : cases) {
        ScopedEnv env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lc_all);
        // Cleared in every case so that a value set on the machine running the test cannot add a
        // hint.
        env.set("LC_MESSAGES", nullptr);
        env.set("LANG", c.lang);
        EXPECT_EQ(posix_locale_hints(), c.want);
    }
}

TEST(WindowOptions, DefaultsAndBuilders) {
    WindowOptions o;
    EXPECT_EQ(o.title, "Zox");
    EXPECT_EQ(o.width, 480.0);
    EXPECT_EQ(o.height, 640.0);
    // Each of these is optional and must start out empty; a single one with a value makes the
    // check fail.
    EXPECT_FALSE(o.min_size || o.max_size || o.version_text || o.restore_key || o.app_name);
    EXPECT_EQ(o.tabbing_preference, WindowTabbing::automatic());
    EXPECT_TRUE(o.resizable);
    EXPECT_FALSE(o.hidden);
    // The version is given twice to show that the later call wins. The result is stored by value,
    // so it does not depend on the temporary that the chain starts from.
    auto built =
        WindowOptions{}.version("0.1.1").key("main").tabbing(WindowTabbing::named("docs")).version("0.2");
    EXPECT_EQ(built.version_text, std::optional<std::string>("0.2"));
    EXPECT_EQ(built.restore_key, std::optional<std::string>("main"));
    EXPECT_EQ(built.tabbing_preference, WindowTabbing::named("docs"));
}

// Values outside 0 to 1 move to the nearer limit, so 1.7 becomes 1.0 and -0.2 becomes 0.0, and a
// value inside passes unchanged.
TEST(Touch, PressureIsLimitedToUnitRange) {
    Touch t;
    EXPECT_EQ(t.with_pressure(1.7).pressure, 1.0);
    EXPECT_EQ(t.with_pressure(-0.2).pressure, 0.0);
    EXPECT_EQ(t.with_pressure(0.4).pressure, 0.4);
}

// Gap n is the space before row n. The movable items 1 to 3 stand at rows 1 to 3, so a drop can
// land in gaps 1 to 4, and a gap outside is pulled to the nearer end. Dragging row 1 to gap 6
// becomes gap 4, and since taking the row out shifts the later rows up by one, it ends at 4 - 1 =
// 3.
TEST(NavDrag, ReorderInsideMovableRun) {
    using nav_drag::Row;
    // header, items 1..4 (item 4 is not movable), header, item 5
    std::vector<Row> rows{Row::group_header(), Row::item_row(1),    Row::item_row(2), Row::item_row(3),
                          Row::item_row(4),    Row::group_header(), Row::item_row(5)};
    // Indexed by item number, not by row: item 5 stands at row 6 but its flag is entry 5. Entry 0
    // belongs to no item here.
    std::vector<std::uint8_t> flags{0, 1, 1, 1, 0, 1};
    struct Case {
        std::size_t dragged, gap;
        bool side;
        std::optional<nav_drag::ReorderGap> want;
    } cases[] = {
        {1, 3, false, nav_drag::ReorderGap{1, 3, 2, false}}, // after the dragged row: destination gap - 1
        {3, 1, false, nav_drag::ReorderGap{3, 1, 1, false}}, // before it
        {1, 6, false, nav_drag::ReorderGap{1, 4, 3, true}},  // beyond the run: clamped to its end
        {2, 0, true, nav_drag::ReorderGap{2, 1, 1, true}},   // before the run: clamped to its start
        {2, 2, false, nav_drag::ReorderGap{2, 2, std::nullopt, false}}, // in place
        {0, 2, false, std::nullopt},                                    // a header
        {4, 2, false, std::nullopt},                                    // not movable
        {9, 2, false, std::nullopt},                                    // no such row
    };
    for (auto &c : cases)
        EXPECT_EQ(nav_drag::reorder_gap(rows, flags, c.dragged, c.gap, c.side), c.want)
            << c.dragged << " to " << c.gap;
}

// A drop may also go into another group. The second number of an expected result is the first item
// of the group dropped into, 3 for the group of items 3 and 4. The optional number names the item
// that the dragged one lands before, and is empty at the end of a group or when nothing moves.
TEST(NavDrag, RegroupAcrossGroups) {
    using nav_drag::Row;
    std::vector<Row> rows{Row::group_header(), Row::item_row(1), Row::item_row(2),
                          Row::group_header(), Row::item_row(3), Row::item_row(4)};
    std::vector<std::uint8_t> flags{0, 1, 1, 1, 1};
    std::vector<std::uint8_t> none{};
    // Also indexed by item number, so this pins item 2. The list may be shorter than the item
    // count, or empty as above, and items beyond it count as not pinned.
    std::vector<std::uint8_t> pinned{0, 0, 1};
    // Gap 3 is the boundary between the groups, and the side flag settles which one is meant. With
    // false it is the end of the first group, and with true the drop goes behind the header, to
    // gap 4 before item 3. Pinning holds an item only within its own group: item 2 cannot go to
    // gap 1 but may go to gap 5.
    struct Case {
        std::size_t dragged, gap;
        bool side;
        const std::vector<std::uint8_t> *pinned;
        std::optional<nav_drag::RegroupGap> want;
    } cases[] = {
        {1, 5, false, &none, nav_drag::RegroupGap{1, 3, 5, 4, false}},            // before item 4
        {1, 6, false, &none, nav_drag::RegroupGap{1, 3, 6, std::nullopt, false}}, // end of the last group
        {1, 3, true, &none, nav_drag::RegroupGap{1, 3, 4, 3, true}},              // onto a header: after it
        {1, 2, false, &none, nav_drag::RegroupGap{1, 1, 2, std::nullopt, false}}, // in place
        {1, 3, false, &none, nav_drag::RegroupGap{1, 1, 3, std::nullopt, false}}, // end of own group
        {2, 1, false, &pinned, std::nullopt},                                     // pinned in its own group
        {2, 5, false, &pinned, nav_drag::RegroupGap{2, 3, 5, 4, false}},          // may leave its group
        {0, 1, false, &none, std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(nav_drag::regroup_gap(rows, flags, *c.pinned, c.dragged, c.gap, c.side), c.want)
            << c.dragged << " to " << c.gap;

    // Item 4 is marked as fixed here, and that is enough to refuse a drop of item 1 into its
    // group, even before the fixed item.
    std::vector<std::uint8_t> one_fixed{0, 1, 1, 1, 0};
    EXPECT_EQ(nav_drag::regroup_gap(rows, one_fixed, none, 1, 5, false),
              std::nullopt); // group holds a fixed item
    // Rows without a header form a group of their own. Row 0 holds item 1 here, so the expected 1
    // shows that the result carries the item number and not the row index.
    std::vector<Row> headless{Row::item_row(1), Row::item_row(2)};
    EXPECT_EQ(nav_drag::regroup_gap(headless, flags, none, 0, 2, false),
              (nav_drag::RegroupGap{1, 1, 2, std::nullopt, false}));
}
