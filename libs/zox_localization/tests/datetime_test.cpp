/*
 * Tests calendar arithmetic, strict date and time parsing, date formatting by field choice, and
 * the DATETIME function in messages. The expected texts are exact, so they depend on the locale
 * data of the ICU library in use. Message tests build bundles from small sources and format them
 * through fmt with a single argument, x. The time zone test changes a default that the whole
 * process shares and restores it at the end.
 */
#include "zox_localization/datetime/datetime.h"
#include "zox_localization/intl/fluent_date_time.h"
#include "zox_localization/locale/bundles.h"

#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <limits>
#include <memory>
#include <thread>

using namespace zox_localization;
using D = datetime::DateFields;

namespace {

// The narrow no-break space that English puts between a time and AM or PM. It looks like a plain
// space but does not compare equal to one.
const std::string NNBSP = "\u202F";

std::string fmt(const BundleMap &map, const char *locale, const char *id, fluent::Value x) {
    fluent::FluentArgs args;
    args.set("x", std::move(x));
    return message_from(map, locale, id, args).value_or("<none>");
}

} // namespace

TEST(Civil, EpochArithmeticAndIso) {
    // The cases cover the epoch, the second before it, a leap day in a century year, an ordinary
    // moment, and the first days of years 1 and 0.
    struct Case {
        std::int64_t seconds;
        intl::Date date;
        intl::Time time;
    } cases[] = {
        {0, {1970, 1, 1}, {0, 0, 0}},          {-1, {1969, 12, 31}, {23, 59, 59}},
        {951782400, {2000, 2, 29}, {0, 0, 0}}, {1709647629, {2024, 3, 5}, {14, 7, 9}},
        {-62135596800, {1, 1, 1}, {0, 0, 0}},  {-62167219200, {0, 1, 1}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        auto got = intl::from_epoch_seconds(c.seconds);
        // The result is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(got);
        EXPECT_EQ(got->first, c.date) << c.seconds;
        EXPECT_EQ(got->second, c.time) << c.seconds;
        // The way back must give the same count. For 1709647629 that is 19787 days, or 1709596800
        // seconds, plus 14 hours, 7 minutes and 9 seconds, or 50829. For -1 it is day -1 plus
        // 86399 seconds.
        EXPECT_EQ(intl::days_from_civil(c.date) * 86400 + c.time.hour * 3600 + c.time.minute * 60 +
                      c.time.second,
                  c.seconds);
    }
    // A 32-bit year ends long before a 64-bit count of seconds does.
    EXPECT_FALSE(intl::from_epoch_seconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(intl::from_epoch_seconds(std::numeric_limits<std::int64_t>::min()));

    intl::Date d{5, 1, 2};
    intl::Time t{14, 7, 0};
    // The year is padded to four digits.
    EXPECT_EQ(intl::iso_date(d), "0005-01-02");
    // Seconds are left out when they are zero, and written in the next case, where they are 9.
    EXPECT_EQ(intl::iso_time(t), "14:07");
    EXPECT_EQ(intl::iso_time({14, 7, 9}), "14:07:09");
    intl::FluentDateTime v;
    // With neither a date nor a time set, the text is empty.
    EXPECT_EQ(v.iso(), "");
    v.date = d;
    v.time = t;
    EXPECT_EQ(v.iso(), "0005-01-02 14:07");
    intl::Date march{2024, 3, 5};
    intl::Time at{14, 7, 9};
    // Here the field choice alone decides what is written: HourMinute drops the nine seconds that
    // the time holds.
    struct Iso {
        D fields;
        const char *want;
    } isos[] = {{D::Year, "2024"},
                {D::YearMonth, "2024-03"},
                {D::Month, "03"},
                {D::MonthDate, "03-05"},
                {D::FullDate, "2024-03-05"},
                {D::HourMinute, "14:07"},
                {D::HourMinuteSecond, "14:07:09"}};
    for (const auto &c : isos)
        EXPECT_EQ(datetime::iso(c.fields, march, at), c.want);
}

TEST(Civil, StrictDateAndTimeTexts) {
    EXPECT_EQ(intl::parse_date("2024-03-05"), (intl::Date{2024, 3, 5}));
    EXPECT_EQ(intl::parse_date("0000-12-31"), (intl::Date{0, 12, 31}));
    EXPECT_EQ(intl::parse_date("2024-02-31"), (intl::Date{2024, 2, 31})); // the month's length is not checked
    // These fail for a missing leading zero, a month or day out of range, a two-digit year, the
    // wrong separator, trailing text, a sign in place of a digit, and empty input.
    for (const char *bad : {"2024-3-5", "2024-13-01", "2024-00-10", "2024-01-32", "24-03-05", "2024/03/05",
                            "2024-03-05x", "-024-03-05", ""})
        EXPECT_FALSE(intl::parse_date(bad)) << bad;
    EXPECT_EQ(intl::parse_time("14:07"), (intl::Time{14, 7, 0}));
    EXPECT_EQ(intl::parse_time("23:59:59"), (intl::Time{23, 59, 59}));
    // Hours end at 23, and minutes and seconds at 59. Zone letters, fractions of a second and a
    // dangling colon are refused too.
    for (const char *bad : {"24:00", "12:60", "12:00:60", "1:00", "14:07Z", "14:07:09.5", "14:07:", ""})
        EXPECT_FALSE(intl::parse_time(bad)) << bad;
}

TEST(DateFormat, FieldChoicesInLocales) {
    const double moment = 1709647629; // 2024-03-05 14:07:09 UTC
    // One moment runs through all the rows, so the differences come from the locale and the fields
    // alone. The last row shows that a 24-hour request in the tag's extension overrides the
    // 12-hour clock of English.
    struct Case {
        const char *locale;
        D fields;
        std::string want;
    } cases[] = {
        {"en", D::Year, "2024"},
        {"en", D::YearMonth, "Mar 2024"},
        {"en", D::Month, "Mar"},
        {"en", D::MonthDate, "Mar 5"},
        {"en", D::FullDate, "Mar 5, 2024"},
        {"en", D::HourMinute, "2:07" + NNBSP + "PM"},
        {"en", D::HourMinuteSecond, "2:07:09" + NNBSP + "PM"},
        {"en-GB", D::FullDate, "5 Mar 2024"},
        {"en-GB", D::HourMinute, "14:07"},
        {"de", D::FullDate, "5. M\u00E4rz 2024"},
        {"fr", D::FullDate, "5 mars 2024"},
        {"ja", D::FullDate, "2024\u5E743\u67085\u65E5"},
        {"th", D::Year, "2024"}, // Gregorian, not the Buddhist era
        {"en-u-hc-h23", D::HourMinute, "14:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(datetime::format_date_in(c.locale, c.fields, moment), c.want) << c.locale;
}

TEST(DateFormat, RoundingDownFallbacksAndOldDates) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    // Values that are not finite have no date, so they appear as number text.
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, nan), "NaN");
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, inf), "inf");
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, -inf), "-inf");
    // Half a second before the epoch rounds down to second -1, which is 23:59:59 on the previous
    // day. Rounding toward zero would show 1970.
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, -0.5), "Dec 31, 1969");
    EXPECT_EQ(datetime::format_date_in("en", D::HourMinuteSecond, -0.5), "11:59:59" + NNBSP + "PM");
    // A locale that cannot be used gives the ISO form, with the same rounding down.
    EXPECT_EQ(datetime::format_date_in("not a locale", D::FullDate, -0.5), "1969-12-31");
    EXPECT_EQ(datetime::format_date_in("not a locale", D::HourMinuteSecond, -0.5), "23:59:59");
    EXPECT_EQ(datetime::format_date_in("not a locale", D::HourMinuteSecond, 0), "00:00:00"); // cached failure
    // Before 1582 the calendar stays Gregorian: 1582-10-10 exists (Julian calendars skip it).
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, -12219292800.0 - 5 * 86400), "Oct 10, 1582");
    EXPECT_EQ(datetime::format_date_in("en", D::FullDate, -62135596800.0), "Jan 1, 1");
    // A moment too large for a calendar date is written out as a plain number, a 1 followed by 300
    // zeros.
    EXPECT_EQ(datetime::format_date_in("en", D::Year, 1e300), "1" + std::string(300, '0'));
}

TEST(DateFormat, TheMachinesTimeZoneIsNeverApplied) {
    // A default zone fourteen hours from UTC; formatters built under it
    // (a fresh thread has no cached ones) must still show UTC.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    // adoptDefault takes ownership of the zone and changes it for the whole process, so it must
    // run before the thread below builds its formatters.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));
    std::thread([] {
        const double moment = 1709647629; // 2024-03-05 14:07:09 UTC
        // If the default zone were applied, this would read 04:07 on the following day.
        EXPECT_EQ(datetime::format_date_in("en-GB", D::HourMinute, moment), "14:07");
        // Chosen late in the day, so that a shift of fourteen hours would change the date to 6
        // March.
        EXPECT_EQ(datetime::format_date_in("en-GB", D::FullDate, 1709680000), "5 Mar 2024"); // 23:06 UTC
        CatalogSource sources[] = {{"en-GB", "d = { DATETIME($x) }\n"}};
        // The bundles are built on this thread too, so the message path is also tested under the
        // changed zone.
        BundleMap map = build_bundles(sources);
        EXPECT_EQ(fmt(map, "en-GB", "d", fluent::Value(moment)), "5 Mar 2024, 14:07");
    }).join();
    // Runs after the join, once nothing on the thread can still need the changed default. release
    // hands the saved zone over to ICU, which then owns it.
    icu::TimeZone::adoptDefault(saved.release());
}

TEST(DateInMessages, DatetimeFunction) {
    // Each message varies one thing: the default styles, one half switched off, longer styles,
    // option values that mean nothing, and a call without an argument.
    CatalogSource sources[] = {{"en", "d = { DATETIME($x) }\n"
                                      "notime = { DATETIME($x, timeStyle: \"none\") }\n"
                                      "nodate = { DATETIME($x, dateStyle: \"none\") }\n"
                                      "long = { DATETIME($x, dateStyle: \"long\", timeStyle: \"long\") }\n"
                                      "full = { DATETIME($x, dateStyle: \"full\", timeStyle: \"medium\") }\n"
                                      "odd = { DATETIME($x, dateStyle: \"weird\", timeStyle: 3) }\n"
                                      "none = { DATETIME() }\n"},
                               {"de", "d = { DATETIME($x) }\n"}};
    BundleMap map = build_bundles(sources);
    double nan = std::numeric_limits<double>::quiet_NaN();
    // Text is trimmed and read as a date, a time, or both with T or a space between; text that
    // does not parse comes back as it was. Numbers are epoch seconds, and those with no date are
    // formatted as numbers. Switching off the only half that a value has leaves its ISO text.
    // Unknown style values act like the defaults, as the "odd" row shows.
    struct Case {
        const char *locale;
        const char *id;
        fluent::Value x;
        std::string want;
    } cases[] = {
        {"en", "d", fluent::Value("2024-03-05"), "Mar 5, 2024"},
        {"en", "d", fluent::Value(" 2024-03-05T14:07 "), "Mar 5, 2024, 2:07" + NNBSP + "PM"},
        {"en", "d", fluent::Value("2024-03-05 14:07"), "Mar 5, 2024, 2:07" + NNBSP + "PM"},
        {"en", "d", fluent::Value("14:07:09"), "2:07" + NNBSP + "PM"},
        {"en", "d", fluent::Value("2024-3-5"), "2024-3-5"},
        {"en", "d", fluent::Value("24:00"), "24:00"},
        {"en", "d", fluent::Value("2024-03-05T14:07Z"), "2024-03-05T14:07Z"},
        {"en", "d", fluent::Value("2024-02-30"), "2024-02-30"}, // not a real day: the ISO text
        {"en", "d", fluent::Value(0.0), "Jan 1, 1970, 12:00" + NNBSP + "AM"},
        {"en", "d", fluent::Value(-0.5), "Jan 1, 1970, 12:00" + NNBSP + "AM"}, // truncated toward zero
        {"en", "d", fluent::Value(nan), "NaN"},
        {"en", "d", fluent::Value(1e30), "1,000,000,000,000,000,000,000,000,000,000"},
        {"en", "notime", fluent::Value("2024-03-05 14:07"), "Mar 5, 2024"},
        {"en", "nodate", fluent::Value("2024-03-05 14:07"), "2:07" + NNBSP + "PM"},
        {"en", "nodate", fluent::Value("2024-03-05"), "2024-03-05"}, // nothing left to show
        {"en", "long", fluent::Value("2024-03-05 14:07"), "March 5, 2024 at 2:07" + NNBSP + "PM"},
        {"en", "long", fluent::Value("2024-03-05 14:00"), "March 5, 2024 at 2" + NNBSP + "PM"},
        {"en", "full", fluent::Value("2024-03-05 14:07:09"), "March 5, 2024 at 2:07:09" + NNBSP + "PM"},
        {"en", "odd", fluent::Value("2024-03-05 14:07"), "Mar 5, 2024, 2:07" + NNBSP + "PM"},
        {"en", "none", fluent::Value(0.0), "{DATETIME()}"},
        {"de", "d", fluent::Value("2024-03-05T14:07"), "05.03.2024, 14:07"},
    };
    // The locale and message id are printed because many rows share the same id.
    for (const auto &c : cases)
        EXPECT_EQ(fmt(map, c.locale, c.id, c.x), c.want) << c.locale << " " << c.id;
}

TEST(DateInMessages, DateLengthsAreTheLocalesOwnFormats) {
    // A length is the locale's own date format, not a choice of fields: a
    // medium German date is numeric, a short English one has a two-digit year.
    const char *ftl = "short = { DATETIME($x, dateStyle: \"short\") }\n"
                      "medium = { DATETIME($x, dateStyle: \"medium\") }\n"
                      "long = { DATETIME($x, dateStyle: \"long\") }\n"
                      "full = { DATETIME($x, dateStyle: \"full\", timeStyle: \"short\") }\n"
                      "short_medium = { DATETIME($x, dateStyle: \"short\", timeStyle: \"medium\") }\n";
    // All four locales get the same source, so any difference in the output comes from the locale.
    CatalogSource sources[] = {{"en", ftl}, {"de", ftl}, {"ja", ftl}, {"th", ftl}};
    BundleMap map = build_bundles(sources);
    // In English and German the full date reads the same as the long one, with no weekday, and
    // Japanese writes short and medium alike. The rows with a time also check how each locale
    // joins the two halves: a comma, "at", "um" or a plain space.
    struct Case {
        const char *locale;
        const char *id;
        const char *x;
        std::string want;
    } cases[] = {
        {"en", "short", "2024-03-05", "3/5/24"},
        {"en", "medium", "2024-03-05", "Mar 5, 2024"},
        {"en", "long", "2024-03-05", "March 5, 2024"},
        {"en", "full", "2024-03-05 14:07", "March 5, 2024 at 2:07" + NNBSP + "PM"},
        {"en", "short_medium", "2024-03-05 14:07:09", "3/5/24, 2:07:09" + NNBSP + "PM"},
        {"de", "short", "2024-03-05", "05.03.24"},
        {"de", "medium", "2024-03-05", "05.03.2024"},
        {"de", "long", "2024-03-05", "5. M\u00E4rz 2024"},
        {"de", "full", "2024-03-05 14:07", "5. M\u00E4rz 2024 um 14:07"},
        {"de", "short_medium", "2024-03-05 14:07:09", "05.03.24, 14:07:09"},
        {"ja", "short", "2024-03-05", "2024/03/05"},
        {"ja", "medium", "2024-03-05", "2024/03/05"},
        {"ja", "long", "2024-03-05", "2024\u5E743\u67085\u65E5"},
        {"ja", "short_medium", "2024-03-05 14:07:09", "2024/03/05 14:07:09"},
        {"th", "short", "2024-03-05", "5/3/24"},        // Gregorian, not the Buddhist era
        {"en", "medium", "1582-10-10", "Oct 10, 1582"}, // no Julian switch
    };
    for (const auto &c : cases)
        EXPECT_EQ(fmt(map, c.locale, c.id, fluent::Value(c.x)), c.want) << c.locale << " " << c.id;
}

TEST(DateInMessages, ValueIdentity) {
    intl::FluentDateTime a;
    a.date = intl::Date{2024, 3, 5};
    a.date_style = intl::Length::Medium;
    // The duplicate is a separate object, so equality has to compare contents and not addresses.
    auto b = a.duplicate();
    EXPECT_TRUE(a.equals(*b));
    // This text is the ISO form, although a medium date style is set.
    EXPECT_EQ(a.as_string_threadsafe(), "2024-03-05");
    intl::FluentDateTime c = a;
    // Styles count towards equality: the date is unchanged, but a different time style makes the
    // values unequal.
    c.time_style = intl::Length::Short;
    EXPECT_FALSE(a.equals(c));
}
