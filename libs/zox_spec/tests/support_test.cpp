#include "zox_spec/event/touch.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/support/capture.h"
#include "zox_spec/support/environment.h"
#include "zox_spec/support/nav_drag.h"
#include "zox_spec/support/placeholder.h"
#include "zox_spec/support/window_options.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

using namespace zox_spec;

namespace {

// Sets environment variables for one test and restores them afterwards.
class ScopedEnv {
public:
    void set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(Placeholder, ReportsEachKindOnceAndListsThemSorted) {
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
    auto seen = placeholder::seen();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    auto alpha = std::find(seen.begin(), seen.end(), "zox.test.alpha");
    auto zeta = std::find(seen.begin(), seen.end(), "zox.test.zeta");
    ASSERT_NE(alpha, seen.end());
    EXPECT_LT(alpha, zeta);
}

TEST(Cap, NamesAndOrdinalsArePermutation) {
    std::set<int> ordinals;
    for (std::size_t i = 0; i < kCapCount; ++i)
        ordinals.insert(cap_ordinal(static_cast<Cap>(i)));
    EXPECT_EQ(ordinals.size(), kCapCount);
    EXPECT_EQ(*ordinals.rbegin(), 108);
    struct Case {
        Cap cap;
        std::string_view name;
        int ordinal;
    } cases[] = {{Cap::SearchField, "SearchField", 80},   {Cap::DragDrop, "DragDrop", 0},
                 {Cap::FolderDialog, "FolderDialog", 88}, {Cap::LabelSelection, "LabelSelection", 102},
                 {Cap::HitSlop, "HitSlop", 101},          {Cap::NavLargeTitle, "NavLargeTitle", 108}};
    for (auto &c : cases) {
        EXPECT_EQ(cap_name(c.cap), c.name);
        EXPECT_EQ(cap_ordinal(c.cap), c.ordinal);
        std::ostringstream out;
        out << c.cap;
        EXPECT_EQ(out.str(), c.name);
    }
    EXPECT_EQ(static_cast<int>(Cap::NavLargeTitle), 108);
}

namespace {
bool settled_yes() {
    return true;
}
bool settled_no() {
    return false;
}
int later_calls = 0;
bool counted() {
    ++later_calls;
    return true;
}
} // namespace

TEST(Capture, HoldsAndFence) {
    EXPECT_TRUE(capture::holds_settled()); // no holds registered yet
    capture::register_hold(settled_yes);
    capture::register_hold(settled_no);
    capture::register_hold(counted);
    EXPECT_FALSE(capture::holds_settled());
    EXPECT_EQ(later_calls, 0); // stops at the first unsettled probe

    capture::Fence fence;
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(true)));
    EXPECT_TRUE(fence.begin(7));
    EXPECT_FALSE(fence.begin(7));
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
    fence.complete(8, "other");
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
    fence.complete(7, "shot");
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    fence.complete(7, "late"); // no longer pending
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(std::string("shot"))));
    EXPECT_TRUE(fence.begin(9));
    EXPECT_EQ(fence.poll(), (std::variant<std::string, bool>(false)));
}

TEST(Environment, RouteOfUrl) {
    EXPECT_EQ(route_of_url("app://settings/general"), "settings/general");
    EXPECT_EQ(route_of_url("settings"), "settings");
    EXPECT_EQ(route_of_url("a://b://c"), "b://c");
}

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
        ScopedEnv env;
        env.set("ZOX_CAPTURE_SCALE", c.value);
        EXPECT_EQ(capture_scale(), c.want) << (c.value ? c.value : "(unset)");
    }
}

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
    EXPECT_FALSE(o.min_size || o.max_size || o.version_text || o.restore_key || o.app_name);
    EXPECT_EQ(o.tabbing_preference, WindowTabbing::automatic());
    EXPECT_TRUE(o.resizable);
    EXPECT_FALSE(o.hidden);
    auto built =
        WindowOptions{}.version("0.1.1").key("main").tabbing(WindowTabbing::named("docs")).version("0.2");
    EXPECT_EQ(built.version_text, std::optional<std::string>("0.2"));
    EXPECT_EQ(built.restore_key, std::optional<std::string>("main"));
    EXPECT_EQ(built.tabbing_preference, WindowTabbing::named("docs"));
}

TEST(Touch, PressureIsLimitedToUnitRange) {
    Touch t;
    EXPECT_EQ(t.with_pressure(1.7).pressure, 1.0);
    EXPECT_EQ(t.with_pressure(-0.2).pressure, 0.0);
    EXPECT_EQ(t.with_pressure(0.4).pressure, 0.4);
}

TEST(NavDrag, ReorderInsideMovableRun) {
    using nav_drag::Row;
    // header, items 1..4 (item 4 is not movable), header, item 5
    std::vector<Row> rows{Row::group_header(), Row::item_row(1),    Row::item_row(2), Row::item_row(3),
                          Row::item_row(4),    Row::group_header(), Row::item_row(5)};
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

TEST(NavDrag, RegroupAcrossGroups) {
    using nav_drag::Row;
    std::vector<Row> rows{Row::group_header(), Row::item_row(1), Row::item_row(2),
                          Row::group_header(), Row::item_row(3), Row::item_row(4)};
    std::vector<std::uint8_t> flags{0, 1, 1, 1, 1};
    std::vector<std::uint8_t> none{};
    std::vector<std::uint8_t> pinned{0, 0, 1};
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

    std::vector<std::uint8_t> one_fixed{0, 1, 1, 1, 0};
    EXPECT_EQ(nav_drag::regroup_gap(rows, one_fixed, none, 1, 5, false),
              std::nullopt); // group holds a fixed item
    std::vector<Row> headless{Row::item_row(1), Row::item_row(2)};
    EXPECT_EQ(nav_drag::regroup_gap(headless, flags, none, 0, 2, false),
              (nav_drag::RegroupGap{1, 1, 2, std::nullopt, false}));
}
