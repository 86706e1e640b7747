/*
 * Builds ICU date formatters for a locale text and prints civil dates and times through them. Both
 * builders first resolve the locale with its calendar forced to Gregorian, and both finish in the
 * same step, which swaps in a calendar without the Julian switch and sets UTC. ICU failures come
 * back as null or an empty optional, so callers test the result before use.
 */
#include "zox_localization/detail/icu_date.h"

#include "zox_localization/detail/icu_locale.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/simpleformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace zox_localization::detail {
namespace {

// ICU's calendars hold about 5.8 million years either side of 1970.
constexpr double kMaxMillis = 1.8e17;

// The keyword also replaces a calendar named by the tag itself, as in "th-u-ca-buddhist".
std::optional<icu::Locale> gregorian_locale(std::string_view locale) {
    auto parsed = parse_icu_locale(locale);
    if (!parsed)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(*parsed);
    // Some locales default to other calendars (th: Buddhist, fa: Persian).
    loc.setKeywordValue("calendar", "gregorian", status);
    if (U_FAILURE(status))
        return std::nullopt;
    return loc;
}

// ICU's Gregorian calendar turns Julian before 1582; ours never does.
std::shared_ptr<const icu::DateFormat> in_utc(std::unique_ptr<icu::DateFormat> formatter,
                                              const icu::Locale &loc) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone passed to it, while getGMT() returns one that ICU owns, hence
    // the clone.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), loc, status);
    if (U_FAILURE(status))
        return nullptr;
    // With the switch moved to ICU's earliest date, the day before 15 October 1582 prints as the
    // 14th instead of the 4th.
    calendar->setGregorianChange(U_DATE_MIN, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the calendar here, so the unique_ptr has to let go of it.
    formatter->adoptCalendar(calendar.release());
    formatter->setTimeZone(*icu::TimeZone::getGMT());
    return std::shared_ptr<const icu::DateFormat>(std::move(formatter));
}

} // namespace

std::shared_ptr<const icu::DateFormat> build_date_formatter(std::string_view locale,
                                                            std::string_view skeleton) {
    auto loc = gregorian_locale(locale);
    if (!loc)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString::fromUTF8(skeleton), *loc, status));
    if (U_FAILURE(status) || !formatter)
        return nullptr;
    return in_utc(std::move(formatter), *loc);
}

std::shared_ptr<const icu::DateFormat> build_styled_formatter(std::string_view locale,
                                                              icu::DateFormat::EStyle date_style,
                                                              std::string_view time_skeleton) {
    auto loc = gregorian_locale(locale);
    if (!loc)
        return nullptr;
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateInstance(date_style, *loc));
    // Reading and replacing the pattern needs a SimpleDateFormat. A failed creation gives null,
    // which the cast passes on, so one test covers both cases.
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(formatter.get());
    if (!simple)
        return nullptr;
    if (!time_skeleton.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(*loc, status));
        if (U_FAILURE(status))
            return nullptr;
        // ICU calls do nothing once the status holds a failure, so one check after both calls is
        // enough.
        icu::UnicodeString time =
            generator->getBestPattern(icu::UnicodeString::fromUTF8(time_skeleton), status);
        // The joining pattern of the date's length: "{1} 'at' {0}" for a long English date.
        icu::UnicodeString glue =
            generator->getDateTimeFormat(static_cast<UDateFormatStyle>(date_style), status);
        if (U_FAILURE(status))
            return nullptr;
        icu::UnicodeString date, joined;
        simple->toPattern(date);
        // The argument order follows the numbers in the glue: {0} is the time, {1} the date. "{1}
        // 'at' {0}" with "MMMM d, y" and "h:mm a" gives "MMMM d, y 'at' h:mm a"; the quotes
        // survive, so applyPattern() reads "at" as literal text.
        icu::SimpleFormatter(glue, 2, 2, status).format(time, date, joined, status);
        if (U_FAILURE(status))
            return nullptr;
        simple->applyPattern(joined);
    }
    return in_utc(std::move(formatter), *loc);
}

std::optional<std::string> format_moment(const icu::DateFormat &formatter, const intl::Date &date,
                                         const intl::Time &time) {
    // Summed in double, so a far-off year cannot overflow an integer. Day number 1 at 01:00:00
    // gives 86400 + 3600 = 90000 seconds.
    double seconds = static_cast<double>(intl::days_from_civil(date)) * 86400.0 + time.hour * 3600.0 +
                     time.minute * 60.0 + time.second;
    double millis = seconds * 1000.0;
    if (millis > kMaxMillis || millis < -kMaxMillis)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    formatter.format(millis, out, nullptr, status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

} // namespace zox_localization::detail
