/*
 * Tests collation, search and the functions that follow the current locale, and what happens when
 * the thread's localization state is used after its destruction. The first three tests name their
 * locale in each call. The last two run on threads of their own, because both the current locale
 * and the teardown order belong to a thread.
 */
#include "zox_localization/collate/collate.h"
#include "zox_localization/datetime/datetime.h"
#include "zox_localization/decimal/decimal.h"
#include "zox_localization/locale/state.h"
#include "zox_localization/number/number_format.h"
#include "zox_localization/search/search.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace zox_localization;

TEST(Collation, LocaleOrderAndByteFallback) {
    // Only a strict "less" may count as true here, as std::sort requires.
    auto sorted = [](const char *locale, std::vector<std::string> words) {
        std::sort(words.begin(), words.end(), [&](const std::string &a, const std::string &b) {
            return collate::compare_in(locale, a, b) == std::strong_ordering::less;
        });
        return words;
    };
    using V = std::vector<std::string>;
    // English order sets letters before case, while a name that is no locale falls back to bytes,
    // where B (0x42) comes before a (0x61).
    EXPECT_EQ(sorted("en", {"c", "B", "a"}), (V{"a", "B", "c"}));
    EXPECT_EQ(sorted("not a locale", {"c", "B", "a"}), (V{"B", "a", "c"}));
    EXPECT_EQ(sorted("en", {"zebra", "\u00E9clair", "eclair", "apple"}),
              (V{"apple", "eclair", "\u00E9clair", "zebra"}));
    EXPECT_EQ(sorted("sv", {"\u00F6", "z", "o"}), (V{"o", "z", "\u00F6"})); // Swedish puts ö after z
    EXPECT_EQ(sorted("de", {"\u00F6", "z", "o"}), (V{"o", "\u00F6", "z"}));
    EXPECT_EQ(collate::compare_in("en", "same", "same"), std::strong_ordering::equal);
    EXPECT_EQ(collate::compare_in("!!", "ab", "abc"), std::strong_ordering::less);        // a prefix first
    EXPECT_EQ(collate::compare_in("!!", "\xC3\xA9", "z"), std::strong_ordering::greater); // unsigned bytes
    EXPECT_EQ(collate::compare_in("en", "\xFF\xFE", "a"),
              collate::compare_in("en", "\xFF\xFE", "a")); // no crash
}

TEST(SearchFolding, FoldAndWordStarts) {
    EXPECT_EQ(search::fold("en", "Stra\u00DFE"), "strasse");
    EXPECT_EQ(search::fold("en", "Caf\u00C9"), "caf\u00E9");
    EXPECT_EQ(search::fold("tr", "\u0130I"), "i\u0131");
    EXPECT_EQ(search::fold("az_AZ", "\u0130"), "i");
    // Outside the Turkic languages the dot survives as a combining mark, which is why the same
    // search gives different answers in the cases below.
    EXPECT_EQ(search::fold("en", "\u0130"), "i\u0307");
    using V = std::vector<std::size_t>;
    EXPECT_EQ(search::word_starts("New Window"), (V{0, 4}));
    EXPECT_EQ(search::word_starts("  lead"), (V{0, 2}));
    EXPECT_EQ(search::word_starts(""), (V{0}));
    // The first four letters take bytes 0 to 4, the comma is 5 and the space 6, so 42 begins at 7.
    // The punctuation adds no start.
    EXPECT_EQ(search::word_starts("caf\u00E9, 42!"), (V{0, 7})); // byte offsets after a two-byte é
    EXPECT_EQ(search::word_starts("\u6771\u4EAC\u90FD\u5E81").size() >= 2, true); // dictionary words
}

TEST(SearchFolding, MatchesAtWordStarts) {
    struct Case {
        const char *locale;
        const char *text;
        const char *query;
        bool want;
    } cases[] = {
        {"en", "New Window", "new", true},
        {"en", "Open New", "new", true},
        {"en", "Renew", "new", false},
        {"en", "New Window", "new win", true},
        {"en", "Window", "dow", false},
        {"en", "anything", "   ", true},
        {"en", "anything", "", true},
        {"en", "stra\u00DFe", "STRASSE", true},
        {"tr", "istanbul", "\u0130stanbul", true},
        {"en", "istanbul", "\u0130stanbul", false},
        {"en", "caf\u00E9", "cafe", false},
        {"en", "Cafe", "cafe", true},
        {"en", "  Leading space", "lead", true},
        {"en", "Save As\u2026", " as ", true},
        {"en", "\u6771\u4EAC\u90FD\u5E81", "\u90FD\u5E81", true},
        {"en", "bad \xFF bytes", "bytes", true},
    };
    // The message names the locale, text and query, since all the cases share one assertion.
    for (const auto &c : cases)
        EXPECT_EQ(search::matches_search_in(c.locale, c.text, c.query), c.want)
            << c.locale << " '" << c.text << "' '" << c.query << "'";
}

TEST(CurrentLocaleForms, FollowSetLocale) {
    // A fresh thread has its own current locale, so set_locale here leaves the other tests alone.
    std::thread([] {
        set_locale("tr");
        EXPECT_TRUE(search::matches_search("istanbul", "\u0130stanbul"));
        set_locale("de");
        EXPECT_EQ(decimal::format_decimal(2, 1234.5), "1.234,50");
        EXPECT_EQ(decimal::format_percent(0, 0.5), "50\u00A0%");
        // German groups with a point, so this is one thousand two hundred thirty-four and not a
        // fraction.
        EXPECT_EQ(number::NumberFormat{}.parse("1.234"), 1234.0);
        EXPECT_EQ(datetime::format_date(datetime::DateFields::HourMinute, 3600), "01:00");
        EXPECT_EQ(collate::compare("\u00E4", "b"), std::strong_ordering::less);
        // The same search succeeded under Turkish, so this shows that folding follows the change
        // of locale.
        EXPECT_FALSE(search::matches_search("istanbul", "\u0130stanbul"));
    }).join();
}

namespace {

// Set on the worker thread and read after the join. It starts as false, so a late call that goes
// through without a panic fails the test.
std::atomic<bool> g_late_use_stopped{false};

// Made before the library's state on its thread, so it is torn down after it.
struct LateLocaleUser {
    ~LateLocaleUser() {
        // The panic has to be caught here, because an exception that leaves a destructor ends the
        // program.
        try {
            (void)launch_locales();
        } catch (const zox_process::Panic &p) {
            // The text is compared so that a panic for some other reason does not count.
            g_late_use_stopped = std::string(p.what()) == zox_process::kThreadLocalDestroyed;
        }
    }
};

} // namespace

// One root holds all the thread's state: once the collators are gone, so is
// the launch-locale list, though this thread never touched it.
TEST(ThreadState, UseDuringThreadTeardownStops) {
    std::thread([] {
        // Thread-local objects are destroyed in reverse order of construction. This one must
        // therefore come before the collation call that creates the library's state; with the two
        // swapped, its destructor would find that state still alive.
        thread_local LateLocaleUser late;
        (void)&late;
        (void)collate::compare_in("en", "a", "b");
    }).join();
    EXPECT_TRUE(g_late_use_stopped.load());
}
