/*
 * Checks the value types behind dialogs and controls: the delimited text a request flattens to,
 * the decoding of results, text selections, number formatting, pager reports, dates and times.
 * Most tests are pure input and output. The exceptions touch shared state: the temporary folder
 * setting belongs to a thread, and the time zone belongs to the whole process, so those tests undo
 * their settings before they end.
 */
#include "zox_spec/dialog/button_style.h"
#include "zox_spec/dialog/date_time.h"
#include "zox_spec/dialog/pager_state.h"
#include "zox_spec/dialog/present_result.h"
#include "zox_spec/dialog/present_spec.h"
#include "zox_spec/dialog/stepper_value.h"
#include "zox_spec/dialog/text_selection.h"
#include "zox_spec/services/present/app_temp_dir.h"

#include "zox_process/core/borrow_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

using namespace zox_spec;

TEST(PresentSpec, FlatTextForms) {
    PresentSpec alert{PresentSpec::Alert{
        "Delete?", std::nullopt, {{"Delete", ButtonRole::Destructive}, {"Keep", ButtonRole::Cancel}}, 0}};
    PresentSpec prompt{PresentSpec::TextPrompt{"Name", "", "", "OK", "Cancel", std::nullopt}};
    std::vector<FileFilter> filters{{"Text", {"txt", "md"}}, {"Any", {}}};
    PresentSpec open{PresentSpec::OpenFile{"Open", filters, true}};
    PresentSpec save{PresentSpec::SaveFile{"Save", "a.txt", "", filters}};
    PresentSpec folder{PresentSpec::ChooseFolder{"Pick"}};

    // Roles flatten to numbers in button order: 2 for destructive, 1 for cancel, 0 for a prompt's
    // confirming button.
    EXPECT_EQ(alert.roles_joined(), "2,1");
    EXPECT_EQ(alert.buttons_joined(), "Delete\x1fKeep");
    EXPECT_EQ(alert.filters_joined(), "");
    EXPECT_EQ(prompt.roles_joined(), "0,1");
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // \x1f escape.
    EXPECT_EQ(prompt.buttons_joined(), "OK\x1f"
                                       "Cancel");
    EXPECT_EQ(save.roles_joined(), "");
    EXPECT_EQ(save.buttons_joined(), "");
    // Unit separators divide the filters, a bar ends the name and commas divide the extensions. A
    // filter without extensions keeps its bar.
    EXPECT_EQ(open.filters_joined(), "Text|txt,md\x1f"
                                     "Any|");
    EXPECT_EQ(save.filters_joined(), open.filters_joined());
    EXPECT_EQ(folder.filters_joined(), "");
}

TEST(PresentResult, DecodeFromFlatForm) {
    using R = PresentResult;
    // The first number picks the kind: 1 uses the button index, 2 the text and 3 the paths. Other
    // numbers, such as 0 and 7, mean dismissed.
    EXPECT_EQ(R::decode(1, 3, "ignored"), R{R::Button{3}});
    EXPECT_EQ(R::decode(2, 0, "hello"), R{R::Text{"hello"}});
    EXPECT_EQ(R::decode(3, 0, "/a\x1f/b"), (R{R::Paths{{"/a", "/b"}}}));
    // Splitting yields one more part than there are separators, so empty text is one empty path,
    // not an empty list.
    EXPECT_EQ(R::decode(3, 0, ""), (R{R::Paths{{""}}}));
    EXPECT_EQ(R::decode(3, 0, "\x1f"), (R{R::Paths{{"", ""}}}));
    EXPECT_EQ(R::decode(7, 0, "x"), R{R::Dismissed{}});
    EXPECT_EQ(R::decode(0, 0, "x"), R{R::Dismissed{}});
}

TEST(AppTempDir, ThreadSettingWinsOverSystemFolder) {
    auto system = app_temp_dir();
    ASSERT_TRUE(
        system); // the test runner points XDG_RUNTIME_DIR at a scratch folder or /tmp/zox-<uid> is used
    set_app_temp_dir(std::filesystem::path("/some/app/tmp"));
    EXPECT_EQ(app_temp_dir(), std::filesystem::path("/some/app/tmp"));
    // Clearing the setting brings the system folder back, and keeps the override from leaking into
    // later tests on this thread.
    set_app_temp_dir(std::nullopt);
    EXPECT_EQ(app_temp_dir(), system);
}

namespace {

// Made before the folder setting on its thread, so it is torn down after it.
struct LateTempDirUser {
    // Points at a string owned by the test, which outlives the thread because the thread is joined
    // first.
    std::string *message;
    // The panic has to be caught here, since an exception leaving a destructor would end the
    // program.
    ~LateTempDirUser() {
        try {
            (void)app_temp_dir();
        } catch (const zox_process::Panic &p) {
            *message = p.what();
        }
    }
};

} // namespace

TEST(AppTempDir, UseDuringThreadTeardownStops) {
    std::string message;
    std::thread([&] {
        // Thread-local objects are destroyed in reverse order of construction. This one must
        // therefore exist before the call below creates the folder setting; its destructor then
        // runs last and finds the setting gone. In the other order the message would stay empty.
        thread_local LateTempDirUser late{nullptr};
        late.message = &message;
        set_app_temp_dir(std::filesystem::path("/some/app/tmp"));
    }).join();
    // Reading the message here is free of races, as join returns only after the thread's
    // destructors have run.
    EXPECT_EQ(message, zox_process::kThreadLocalDestroyed);
}

TEST(ButtonStyle, OnTintPicksTheMoreLegibleForeground) {
    zox_geometry::Color yellow{1.0, 0.9, 0.1, 1.0};
    zox_geometry::Color navy{0.05, 0.1, 0.4, 1.0};
    EXPECT_EQ(ButtonStyleSpec::on_tint(yellow), (zox_geometry::Color{0, 0, 0, 1}));
    EXPECT_EQ(ButtonStyleSpec::on_tint(navy), (zox_geometry::Color{1, 1, 1, 1}));
}

TEST(TextSelection, ClampAndConvert) {
    // The ends may come reversed and out of range: 7 is cut to the length 5, and the pair is then
    // put in order.
    EXPECT_EQ((TextSelection{7, 2}.clamped("hello")), (std::pair<std::size_t, std::size_t>{2, 5}));
    std::string emoji_a = "\xF0\x9F\x98\x80"
                          "a"; // U+1F600 then "a"
    // Selections count characters. The emoji is one character but two UTF-16 units and four UTF-8
    // bytes, so the "a" at 1 to 2 becomes 2 to 3 in units and 4 to 5 in bytes.
    EXPECT_EQ((TextSelection{1, 2}.utf16(emoji_a)), (std::pair<std::size_t, std::size_t>{2, 3}));
    EXPECT_EQ((TextSelection{1, 2}.bytes(emoji_a)), (std::pair<std::size_t, std::size_t>{4, 5}));
    EXPECT_EQ((TextSelection{9, 0}.bytes("h\xC3\xA9llo")), (std::pair<std::size_t, std::size_t>{0, 6}));
    EXPECT_EQ((TextSelection{0, 9}.utf16(emoji_a)), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ((TextSelection{0, 0}.bytes("")), (std::pair<std::size_t, std::size_t>{0, 0}));
    // A sequence cut short is one character, the U+FFFD it decodes to, as everywhere else.
    const std::string cut = "\xE2\x82"
                            "A";
    EXPECT_EQ((TextSelection{0, 9}.clamped(cut)), (std::pair<std::size_t, std::size_t>{0, 2}));
    // Byte offsets follow the original text: the broken sequence takes its own 2 bytes, not the 3
    // that U+FFFD would need.
    EXPECT_EQ((TextSelection{1, 2}.bytes(cut)), (std::pair<std::size_t, std::size_t>{2, 3}));
    EXPECT_EQ((TextSelection{0, 9}.utf16(cut)), (std::pair<std::size_t, std::size_t>{0, 2}));
    // U+FFFD is a single UTF-16 unit, so the cut emoji counts one here instead of two.
    EXPECT_EQ((TextSelection{1, 2}.utf16("\xF0\x9F\x98"
                                         "A")),
              (std::pair<std::size_t, std::size_t>{1, 2}));
}

TEST(Stepper, FormatsWithExactDecimals) {
    using controls::stepper::fmt_value;
    struct Case {
        std::uint32_t decimals;
        double value;
        std::string want;
    } cases[] = {
        {2, 1.5, "1.50"},
        {0, 2.0, "2"},
        {0, 2.5, "2"},
        {1, 0.25, "0.2"}, // ties follow the exact value
        {1, 0.35, "0.3"},
        {3, -1.0, "-1.000"},
        {2, 1e21, "1000000000000000000000.00"},
        {0, -0.4, "-0"},
        {20, 0.1, "0.10000000000000000555"},
    };
    for (auto &c : cases)
        EXPECT_EQ(fmt_value(c.decimals, c.value), c.want) << c.value << " with " << c.decimals;
    // Beyond the limit the count is clamped instead of stopping the program.
    std::string huge = fmt_value(100000, 1.0);
    // The 2 stands for the leading "1." before the decimals.
    EXPECT_EQ(huge.size(), 2u + controls::stepper::kMaxDecimals);
    EXPECT_EQ(fmt_value(65535, 1.0), huge);
    EXPECT_EQ(fmt_value(2, std::nan("")), "NaN");
}

TEST(Pager, AcceptsOnlyCurrentReports) {
    PagerState state{{10, 20, 30}, 20, 4};
    // A report needs the current generation and a listed entry, but the entry need not be the
    // selected one: 30 is accepted while 20 is current.
    EXPECT_TRUE(state.accepts(4, 30));
    EXPECT_FALSE(state.accepts(3, 30)); // a previous generation
    EXPECT_FALSE(state.accepts(4, 40)); // no longer listed
}

TEST(Dates, ParseValidateAndWrite) {
    EXPECT_EQ(ZoxDate::parse_iso("2024-02-29"), (ZoxDate{2024, 2, 29}));
    // The form is strict: four, two and two digits, no sign, no blanks, nothing after the day, and
    // a day that exists in that month.
    for (const char *bad :
         {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "24-01-01", "2024-01-01-01", "+024-01-01",
          "2024-01-00", "2024-04-31", " 2024-01-01", "2024-01-0a"})
        EXPECT_EQ(ZoxDate::parse_iso(bad), std::nullopt) << bad;
    // Century years are leap years only when divisible by 400, so 1900 fails and 2000 passes.
    EXPECT_EQ(ZoxDate::make(1900, 2, 29), std::nullopt);
    EXPECT_TRUE(ZoxDate::make(2000, 2, 29));
    EXPECT_TRUE(ZoxDate::make(-44, 3, 15));
    EXPECT_EQ((ZoxDate{5, 1, 1}).to_string(), "0005-01-01");
    // The minus sign counts towards the width of four, so only three digits are padded.
    EXPECT_EQ((ZoxDate{-5, 1, 1}).to_string(), "-005-01-01");
    EXPECT_EQ((ZoxDate{12345, 12, 31}).to_string(), "12345-12-31");
}

TEST(Dates, TimesParseAndWrite) {
    EXPECT_EQ(ZoxTime::parse_iso("09:05"), (ZoxTime{9, 5, 0}));
    // Seconds are optional when read and left out when zero.
    EXPECT_EQ(ZoxTime::parse_iso("09:05")->to_string(), "09:05");
    EXPECT_EQ(ZoxTime::parse_iso("09:05:07")->to_string(), "09:05:07");
    for (const char *bad : {"24:00", "9:05", "09:60", "09:05:07:01", "09:05:60", "09", "0a:00"})
        EXPECT_EQ(ZoxTime::parse_iso(bad), std::nullopt) << bad;
    struct Case {
        std::int64_t seconds;
        // Seconds wrap into one day in both directions: -86401 is one second before a day boundary
        // and gives 23:59:59, just as -1 does.
        ZoxTime want;
    } cases[] = {{-1, {23, 59, 59}}, {86400, {0, 0, 0}}, {3661, {1, 1, 1}}, {-86401, {23, 59, 59}}};
    for (auto &c : cases)
        EXPECT_EQ(ZoxTime::from_seconds_of_day(c.seconds), c.want) << c.seconds;
}

TEST(Dates, CivilDaysAndClocks) {
    struct Case {
        std::int64_t days;
        ZoxDate want;
    } cases[] = {{0, {1970, 1, 1}},
                 {-1, {1969, 12, 31}},
                 {19782, {2024, 2, 29}},
                 {11016, {2000, 2, 29}},
                 {-719468, {0, 3, 1}}};
    for (auto &c : cases)
        EXPECT_EQ(ZoxDate::from_days(c.days), c.want) << c.days;
    // A day count whose year does not fit 32 bits has no date, and the local
    // form of such a moment falls back to the epoch rather than to a wrapped year.
    EXPECT_EQ(ZoxDate::from_days(std::numeric_limits<std::int64_t>::max()), std::nullopt);
    EXPECT_EQ(ZoxDate::from_days(-784'353'015'834), std::nullopt); // the day before -2147483648-01-01
    EXPECT_EQ(ZoxDate::from_days(-784'353'015'833),
              (ZoxDate{std::numeric_limits<std::int32_t>::min(), 1, 1}));
    EXPECT_EQ(local_at(std::numeric_limits<std::int64_t>::max()), LocalDateTime{});

    std::int64_t ms = now_epoch_millis();
    EXPECT_GT(ms, 1'600'000'000'000);
    // The clock is read twice and a second may turn between the reads, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(now_epoch_secs()), static_cast<double>(ms / 1000), 2.0);
    auto utc = ZoxDate::today_utc();
    EXPECT_GE(utc.year, 2024);

    // Local time depends on the machine's zone, so it is fixed to UTC, and tzset makes the C
    // library read the change.
    setenv("TZ", "UTC", 1);
    tzset();
    // 951782400 is 11016 days of 86400 seconds, the leap day checked above, and 3661 adds one
    // hour, one minute and one second.
    auto at = local_at(951782400 + 3661); // 2000-02-29 01:01:01 UTC
    EXPECT_EQ(at.date, (ZoxDate{2000, 2, 29}));
    EXPECT_EQ(at.time, (ZoxTime{1, 1, 1}));
    unsetenv("TZ");
    tzset();
}
