// Date and time pickers: a calendar for the clock-and-calendar style, spin
// buttons otherwise (and always for times).
#include "zox_toolkit_appkit/controls/datetime.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/controls/measure_util.h"
#include "zox_toolkit_appkit/controls/props_check.h"
#include "zox_toolkit_appkit/controls/renderers.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"
#include "zox_spec/props/control_props.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zox_toolkit_appkit::controls {
namespace pa = platform::appkit;
using namespace std::chrono;

namespace datetime {

// 1970-01-02 gives 86400 and 1969-12-31 gives -86400. A day the month lacks is not rejected but
// counted on from the first of the month, so 31 April comes out as 1 May.
std::int64_t date_seconds(const zox_spec::ZoxDate &d) {
    sys_days days{year{d.year} / month{d.month} / day{d.day}};
    return std::int64_t(days.time_since_epoch().count()) * 86400;
}

std::optional<zox_spec::ZoxDate> date_of(std::int64_t seconds) {
    // Division truncates toward zero, so an instant inside a day before 1970 needs one day less:
    // -1 / 86400 is 0 and is corrected to -1, which is 1969-12-31. Exact multiples such as -86400
    // are already right.
    std::int64_t days = seconds / 86400;
    if (seconds % 86400 != 0 && seconds < 0)
        --days;
    return zox_spec::ZoxDate::from_days(days);
}

std::int64_t time_seconds(const zox_spec::ZoxTime &t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

zox_spec::ZoxTime time_of(double seconds) {
    // fmod keeps the sign of its argument, so -3600 stays -3600 until a day is added, giving
    // 82800, or 23:00.
    double s = std::fmod(seconds, 86400.0);
    if (s < 0)
        s += 86400;
    return zox_spec::ZoxTime::from_seconds_of_day(std::int64_t(std::llround(s)));
}

namespace {

unsigned last_day(std::int32_t y, unsigned m) {
    year_month_day_last last{year{y} / month{m} / std::chrono::last};
    return unsigned(last.day());
}

} // namespace

zox_spec::ZoxDate spun_date(std::int32_t y, unsigned m, int d, std::optional<zox_spec::ZoxDate> before,
                            std::int32_t lo, std::int32_t hi) {
    // The month is clamped first because the length of the month, and with it every test on the
    // day, depends on it.
    m = std::clamp(m, 1u, 12u);
    const int last = int(last_day(y, m));
    // A roll-over needs the earlier date to lie in the same month and on its edge. Stepping down
    // from 1 March 2024 gives 29 February 2024, while a 0 entered over 15 March gives 1 March.
    const bool same_month = before && before->year == y && before->month == m;
    if (d == 0 && same_month && before->day == 1) {
        // January of the lowest year has no month to roll back into, so the date stays as it was.
        // December of the highest year is treated the same way below.
        if (m == 1 && y <= lo)
            return *before;
        std::int32_t py = m == 1 ? y - 1 : y;
        unsigned pm = m == 1 ? 12 : m - 1;
        return {py, std::uint8_t(pm), std::uint8_t(last_day(py, pm))};
    }
    if (d == last + 1 && same_month && before->day == last) {
        if (m == 12 && y >= hi)
            return *before;
        return {m == 12 ? y + 1 : y, std::uint8_t(m == 12 ? 1 : m + 1), 1};
    }
    // Changing the month of 31 January 2023 to February asks for day 31 and gets 28.
    return {y, std::uint8_t(m), std::uint8_t(std::clamp(d, 1, last))};
}

} // namespace datetime

namespace {

// What the widget alone cannot tell, kept per view. `time` decides how the row's spins are read
// and written, and fire and update do nothing for a view without an entry.
struct Picker {
    bool time = false;
    bool seconds = false;
    std::uint8_t kept_second = 0; // a time shown without seconds keeps the stored ones
    // A spin date's year range, and the date it showed before the user's change.
    std::int32_t lo = -9999, hi = 9999;
    std::optional<zox_spec::ZoxDate> shown;
};

SideTable<Picker> &pickers() {
    thread_local SideTable<Picker> table = SideTable<Picker>::build();
    return table;
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

// Callers index the result by the order in which spin_row appended the fields: year, month, day
// for a date; hour, minute and, if shown, second for a time.
std::vector<pa::Widget *> spins(pa::Widget *row) {
    return pa::row_children(row);
}

// The date the spins hold, made possible.
zox_spec::ZoxDate spun(pa::Widget *view) {
    auto p = pickers().get(key(view));
    auto s = spins(view);
    return datetime::spun_date(std::int32_t(pa::spin_value(s[0])), unsigned(pa::spin_value(s[1])),
                               int(pa::spin_value(s[2])), p ? p->shown : std::nullopt, p ? p->lo : -9999,
                               p ? p->hi : 9999);
}

void show_spins(pa::Widget *view, const zox_spec::ZoxDate &date) {
    auto s = spins(view);
    // The Quiet spans all three writes, because between them the fields hold a mixture of the old
    // date and the new one.
    pa::Quiet quiet(view);
    pa::spin_set_value(s[0], date.year);
    pa::spin_set_value(s[1], date.month);
    pa::spin_set_value(s[2], date.day);
    // Later changes are judged against this date, so it has to match what the fields now hold.
    pickers().with(key(view), [&](Picker &p) { p.shown = date; });
}

// The date a picker shows, as seconds since 1970.
std::int64_t shown_seconds(pa::Widget *view) {
    auto p = pickers().get(key(view));
    if (pa::is_calendar(view)) {
        int y = 1970, m = 1, d = 1;
        pa::calendar_date(view, y, m, d);
        return datetime::date_seconds({y, std::uint8_t(m), std::uint8_t(d)});
    }
    auto s = spins(view);
    if (p && p->time) {
        // Without a seconds field the row has no third spin, and the kept seconds are used
        // instead. A time of 10:15:42 shown as 10:15 and stepped to 10:16 thus reads as 36000 +
        // 960 + 42 = 37002.
        zox_spec::ZoxTime t{std::uint8_t(pa::spin_value(s[0])), std::uint8_t(pa::spin_value(s[1])),
                            std::uint8_t(p->seconds ? pa::spin_value(s[2]) : p->kept_second)};
        return datetime::time_seconds(t);
    }
    return datetime::date_seconds(spun(view));
}

void show(pa::Widget *view, std::int64_t seconds) {
    auto p = pickers().get(key(view));
    if (p && p->time) {
        zox_spec::ZoxTime t = datetime::time_of(double(seconds));
        auto s = spins(view);
        pa::spin_set_value(s[0], t.hour);
        pa::spin_set_value(s[1], t.minute);
        if (p->seconds)
            pa::spin_set_value(s[2], t.second);
        return;
    }
    // Seconds for which date_of has no date leave the picker showing what it did before.
    auto date = datetime::date_of(seconds);
    if (!date)
        return;
    if (pa::is_calendar(view)) {
        pa::calendar_set_date(view, date->year, date->month, date->day);
        return;
    }
    show_spins(view, *date);
}

bool spins_show(pa::Widget *view, const zox_spec::ZoxDate &date) {
    auto s = spins(view);
    return pa::spin_value(s[0]) == date.year && pa::spin_value(s[1]) == date.month &&
           pa::spin_value(s[2]) == date.day;
}

// The picker's value changed by the user; it is committed at once. A spin
// date that does not exist is first replaced by the one the field then shows.
void fire(pa::Widget *view) {
    auto p = pickers().get(key(view));
    if (!p)
        return;
    if (!p->time && !pa::is_calendar(view)) {
        // GTK runs an adjustment's change made during its own report again
        // afterwards, past the Quiet: the date shown already is no news.
        if (p->shown && spins_show(view, *p->shown))
            return;
        // spun compares the fields with the stored date, so it must run before show_spins replaces
        // both.
        zox_spec::ZoxDate date = spun(view);
        // False when the correction lands back on the date already shown, as when stepping below 1
        // January of the lowest year. The fields are then restored and nothing is reported.
        bool moved = date != p->shown;
        show_spins(view, date);
        if (!moved)
            return;
    }
    // Seconds since 1970 for a date, since midnight for a time.
    emit_for(view, zox_spec::Event::ValueCommitted{double(shown_seconds(view))});
}

pa::Widget *spin_row(pa::Widget *owner_hint, const std::vector<std::pair<double, double>> &ranges) {
    pa::Widget *row = pa::row_new(2);
    for (auto [lo, hi] : ranges)
        pa::row_append(row, pa::spin_new(lo, lo, hi, 1, 0));
    (void)owner_hint;
    return row;
}

// A calendar is connected itself. In a row each spin is connected, but the handler passes on the
// row, since the event target and the Picker are stored under the row's key.
void connect_fire(pa::Widget *view) {
    if (pa::is_calendar(view)) {
        pa::connect(view, "day-selected", [view] { fire(view); });
        return;
    }
    for (pa::Widget *spin : spins(view))
        pa::connect_object(view, spin, "value-changed", [view] { fire(view); });
}

zox_spec::NativeView make_date(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::DateProps>(any, "DateProps");
    std::int32_t lo = props.min ? props.min->year : -9999, hi = props.max ? props.max->year : 9999;
    Picker picker;
    // A minimum year above the maximum is put in order here, so the year spin and spun_date both
    // get lo <= hi.
    picker.lo = std::min(lo, hi);
    picker.hi = std::max(lo, hi);
    // The day goes one past either end of a month so that a step there can roll over.
    pa::Widget *view =
        props.style == 2 ? pa::calendar_new() : spin_row(nullptr, {{picker.lo, picker.hi}, {1, 12}, {0, 32}});
    tables().targets.insert(key(view), node);
    pickers().insert(key(view), picker);
    // The order matters: show reads the Picker entry to choose between date and time, and
    // connect_fire comes last so that the initial value is not reported as a commit.
    show(view, datetime::date_seconds(props.value));
    pa::set_sensitive(view, props.enabled);
    connect_fire(view);
    return view_of(view);
}

zox_spec::NativeView make_time(AppKit &, const std::any &any, zox_spec::NodeId node) {
    const auto &props = props_or_stop<zox_spec::TimeProps>(any, "TimeProps");
    std::vector<std::pair<double, double>> ranges{{0, 23}, {0, 59}};
    if (props.show_seconds)
        ranges.emplace_back(0, 59);
    pa::Widget *view = spin_row(nullptr, ranges);
    tables().targets.insert(key(view), node);
    Picker picker;
    picker.time = true;
    picker.seconds = props.show_seconds;
    picker.kept_second = props.value.second;
    pickers().insert(key(view), picker);
    show(view, datetime::time_seconds(props.value));
    pa::set_sensitive(view, props.enabled);
    connect_fire(view);
    return view_of(view);
}

// Serves both pickers, with the patch type choosing the conversion. A patch of another type, or a
// view without a Picker entry, is ignored.
template <class Patch> void update(AppKit &, zox_spec::NativeView v, const std::any &any) {
    const auto *patch = std::any_cast<Patch>(&any);
    pa::Widget *view = widget_of(v);
    if (!patch || !pickers().contains(key(view)))
        return;
    pa::Quiet quiet(view);
    if (const auto *e = std::get_if<typename Patch::Enabled>(&patch->change)) {
        pa::set_sensitive(view, e->enabled);
        return;
    }
    const auto &value = std::get<typename Patch::Value>(patch->change).value;
    std::int64_t seconds = 0;
    if constexpr (std::is_same_v<Patch, zox_spec::TimePatch>) {
        seconds = datetime::time_seconds(value);
        // Stored before the comparison below, which reads it when seconds are hidden. Going from
        // 10:15:00 to 10:15:30 then compares equal and leaves the fields alone, yet the next
        // commit carries the 30 seconds.
        pickers().with(key(view), [&](Picker &p) { p.kept_second = value.second; });
    } else {
        seconds = datetime::date_seconds(value);
    }
    // The shown value stays untouched.
    if (shown_seconds(view) != seconds)
        show(view, seconds);
}

zox_geometry::Size measure(AppKit &, zox_spec::NativeView view, zox_spec::MeasureProposal) {
    // The proposal is ignored: a picker takes its natural size, but at least 60 by 22.
    return fitting(widget_of(view), 60, 22);
}

void release(AppKit &, zox_spec::NativeView view) {
    pickers().remove(key_of(view));
}

} // namespace

zox_spec::Renderer<AppKit> date_renderer() {
    return {"zox.piece.datepicker", make_date, update<zox_spec::DatePatch>, measure, release};
}
zox_spec::Renderer<AppKit> time_renderer() {
    return {"zox.piece.timepicker", make_time, update<zox_spec::TimePatch>, measure, release};
}

} // namespace zox_toolkit_appkit::controls
