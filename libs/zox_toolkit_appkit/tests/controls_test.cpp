/*
 * Builds controls by kind string and props, then changes them in two ways: through toolkit
 * patches, as the app does, or directly on the widget, as a user does. Patches must leave the
 * shared event list empty, while direct changes must add exactly the expected events in order.
 * Since that list keeps growing within a test, a check on its whole content needs it cleared after
 * earlier reporting steps. Other tests measure controls against proposals, and a few call the
 * date, sheet size and pull-to-refresh logic without any widget. The last part covers refresh on a
 * scroller and covers shown as separate sheet windows.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/controls/datetime.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/textarea/textarea.h"
#include "zox_toolkit_appkit/views/sheet.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/testing/synth.h"

#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_geometry::Size;
using zox_spec::Event;
using zox_spec::NativeView;

using ControlsTest = AppKitTest;

// Drops the node ids so that a test can compare kind, payload and order in one go. Where several
// controls report, the order of the test's own actions tells which event belongs to which.
std::vector<Event> only_events(const std::vector<std::pair<zox_spec::NodeId, Event>> &events) {
    std::vector<Event> out;
    for (const auto &[node, e] : events)
        out.push_back(e);
    return out;
}

// GTK's setters emit the signals a user's change emits; patches must not report.
TEST_F(ControlsTest, NoPatchReportsAnEvent) {
    // One set of items serves all three picker forms; only the style number differs. Style 0 is
    // the pop-up menu, 1 the radio group and 2 the segments, and each has its own signals to keep
    // quiet.
    zox_spec::PickerProps pop{{"A", "B", "C"}, 0, true, {}, 0};
    zox_spec::PickerProps radio = pop, segments = pop;
    radio.style = 1;
    segments.style = 2;
    zox_spec::ToggleProps box;
    box.checkbox = true;
    // Props and patches are held as std::any because every kind has its own types; the kind string
    // must match the types stored beside it.
    struct Case {
        const char *kind;
        std::any props;
        std::vector<std::any> patches;
    };
    // A patch proves something only if it moves the widget away from its props: the pickers go
    // from item 0 to 2 or 1, the disclosure from closed to open. A case with two patches applies
    // them in order to the same widget, so the second meets the state the first left.
    std::vector<Case> cases{
        {"zox.toggle", zox_spec::ToggleProps{}, {zox_spec::TogglePatch{zox_spec::TogglePatch::On{true}}}},
        {"zox.toggle", box, {zox_spec::TogglePatch{zox_spec::TogglePatch::On{true}}}},
        {"zox.slider", zox_spec::SliderProps{}, {zox_spec::SliderPatch{zox_spec::SliderPatch::Value{0.7}}}},
        {"zox.text_field",
         zox_spec::TextFieldProps{},
         {zox_spec::TextFieldPatch{zox_spec::TextFieldPatch::Text{"typed"}},
          zox_spec::TextFieldPatch{zox_spec::TextFieldPatch::Placeholder{"hint"}}}},
        {"zox.picker", pop, {zox_spec::PickerPatch{zox_spec::PickerPatch::Selected{2}}}},
        {"zox.picker", radio, {zox_spec::PickerPatch{zox_spec::PickerPatch::Selected{2}}}},
        {"zox.picker",
         segments,
         {zox_spec::PickerPatch{zox_spec::PickerPatch::Selected{1}},
          zox_spec::PickerPatch{zox_spec::PickerPatch::Items{{"X", "Y"}}}}},
        {"zox.text_area",
         zox_spec::TextAreaProps{},
         {zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"new"}}}},
        {"zox.piece.stepper", zox_spec::StepperProps{}, {zox_spec::StepperPatch{42}}},
        {"zox.piece.datepicker",
         zox_spec::DateProps{},
         {zox_spec::DatePatch{zox_spec::DatePatch::Value{zox_spec::ZoxDate{2000, 3, 1}}}}},
        {"zox.piece.datepicker",
         zox_spec::DateProps{std::nullopt, std::nullopt, {}, true, 2},
         {zox_spec::DatePatch{zox_spec::DatePatch::Value{zox_spec::ZoxDate{2000, 3, 1}}}}},
        {"zox.piece.timepicker",
         zox_spec::TimeProps{true, true, 0, {}},
         {zox_spec::TimePatch{zox_spec::TimePatch::Value{zox_spec::ZoxTime{23, 59, 59}}}}},
        {"zox.piece.disclosure",
         zox_spec::DisclosureProps{"More", false, true},
         {zox_spec::DisclosurePatch{zox_spec::DisclosurePatch::Expanded{true}}}},
        {"zox.piece.colorpicker", zox_spec::ColorProps{}, {zox_spec::ColorPatch{{1, 0, 0, 1}}}},
        {"zox.piece.searchfield",
         zox_spec::SearchProps{},
         {zox_spec::SearchPatch{zox_spec::SearchPatch::Text{"q"}}}},
        {"zox.piece.combobox",
         zox_spec::ComboProps{{"one", "two"}, "", ""},
         {zox_spec::ComboPatch{zox_spec::ComboPatch::Text{"two"}},
          zox_spec::ComboPatch{zox_spec::ComboPatch::Items{{"three"}}}}},
    };
    // Events are checked after all patches of a case and then cleared, so one noisy control fails
    // under its own kind and does not spoil the cases after it.
    for (const Case &c : cases) {
        NativeView v = add(c.kind, c.props);
        for (const std::any &p : c.patches)
            patch(v, c.kind, p);
        EXPECT_TRUE(events.empty()) << c.kind << ": " << events.size() << " events";
        events.clear();
        toolkit().release_piece(c.kind, v);
        toolkit().release(v);
    }
}

// These calls go to the widget and not through a patch, so they count as the user's doing and must
// be reported. The four events arrive in the order of the calls.
TEST_F(ControlsTest, UserChangesReportThroughTheWidgetsOwnSignals) {
    NativeView toggle = add("zox.toggle", zox_spec::ToggleProps{});
    pa::toggle_set_on(widget_of(toggle), true);
    NativeView slider = add("zox.slider", zox_spec::SliderProps{});
    pa::slider_set_value(widget_of(slider), 0.25);
    NativeView field = add("zox.text_field", zox_spec::TextFieldProps{});
    pa::entry_set_text(widget_of(field), "hi");
    // GTK emits "activate" on an entry when Enter is pressed; emitting it by name takes the place
    // of the key and must give a Submit with no second Input.
    g_signal_emit_by_name(widget_of(field), "activate");
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Toggle{true}, Event::ValueChanging{0.25},
                                                       Event::Input{"hi"}, Event::Submit{}}));
}

TEST_F(ControlsTest, PatchesThatChangeNothingLeaveTheWidgetAlone) {
    NativeView field = add("zox.text_field", zox_spec::TextFieldProps{"same", "", true});
    // The selection is the probe: setting an entry's text again would reset it, so a range of 1 to
    // 3 that survives shows the equal text was never written.
    pa::entry_select(widget_of(field), 1, 3);
    patch(field, "zox.text_field", zox_spec::TextFieldPatch{zox_spec::TextFieldPatch::Text{"same"}});
    EXPECT_EQ(pa::entry_selection(widget_of(field)), (std::pair{1, 3}));
    NativeView slider = add("zox.slider", zox_spec::SliderProps{0.5, 0, 1, true});
    // Slider values are compared with a tolerance. 0.5005 is only 0.0005 away from 0.5, so the
    // widget keeps exactly 0.5.
    patch(slider, "zox.slider", zox_spec::SliderPatch{zox_spec::SliderPatch::Value{0.5005}});
    EXPECT_EQ(pa::slider_value(widget_of(slider)), 0.5);
    NativeView progress = add("zox.progress", zox_spec::ProgressProps{0.5, false});
    // The same holds for progress, here with a difference of 0.00005.
    patch(progress, "zox.progress", zox_spec::ProgressPatch{zox_spec::ProgressPatch::Fraction{0.50005}});
    EXPECT_EQ(pa::progress_fraction(widget_of(progress)), 0.5);
    // Turning indeterminate swaps the bar for a spinner, after which there is no fraction left to
    // read.
    patch(progress, "zox.progress", zox_spec::ProgressPatch{zox_spec::ProgressPatch::Indeterminate{true}});
    EXPECT_FALSE(pa::progress_fraction(widget_of(progress)));
    EXPECT_TRUE(pa::progress_spinning(widget_of(progress)));
}

TEST_F(ControlsTest, MeasureRules) {
    struct Case {
        // A width or height left empty has no exact expectation, since it depends on font and
        // theme; the minimum then does the checking. Where an exact value is given, the minimum
        // stays 0 and adds nothing.
        const char *kind;
        std::any props;
        zox_spec::Proposal proposal;
        std::optional<double> width, height; // exact where given
        double min_width = 0, min_height = 0;
    };
    // An empty proposal asks for the natural size. The divider shows the difference: it is 0 wide
    // when nothing is offered and 50 wide when 50 is, and 1 high both times. Progress is 180 by 20
    // as a bar but 20 by 20 when indeterminate.
    std::vector<Case> cases{
        {"zox.text_field", zox_spec::TextFieldProps{}, {}, {}, {}, 160, 22},
        {"zox.slider", zox_spec::SliderProps{}, {}, 180, {}, 0, 21},
        {"zox.divider", std::any{}, {}, 0, 1},
        {"zox.divider", std::any{}, {50.0, std::nullopt}, 50, 1},
        {"zox.progress", zox_spec::ProgressProps{0.3, false}, {}, 180, 20},
        {"zox.progress", zox_spec::ProgressProps{0, true}, {}, 20, 20},
        {"zox.list", std::any{}, {}, 0, 0},
        {"zox.picker", zox_spec::PickerProps{{"A"}, 0, true, {}, 0}, {}, {}, {}, 60, 22},
        {"zox.piece.stepper", zox_spec::StepperProps{}, {}, {}, {}, 1, 22},
        {"zox.piece.datepicker", zox_spec::DateProps{}, {}, {}, {}, 60, 22},
        {"zox.piece.colorpicker", zox_spec::ColorProps{}, {}, {}, {}, 44, 24},
        {"zox.piece.searchfield", zox_spec::SearchProps{}, {}, {}, {}, 120, 22},
        {"zox.piece.combobox", zox_spec::ComboProps{}, {200.0, std::nullopt}, 200, {}, 0, 22},
    };
    for (const Case &c : cases) {
        NativeView v = add(c.kind, c.props);
        Size s = toolkit().measure(v, c.kind, c.proposal);
        if (c.width) {
            EXPECT_EQ(s.width, *c.width) << c.kind;
        }
        if (c.height) {
            EXPECT_EQ(s.height, *c.height) << c.kind;
        }
        EXPECT_GE(s.width, c.min_width) << c.kind;
        EXPECT_GE(s.height, c.min_height) << c.kind;
        toolkit().release(v);
    }
}

TEST_F(ControlsTest, StepperShowsItsDecimalsAndClampsTypedValues) {
    // The value is 2.5, the range 0 to 10, and one decimal is shown, which is why the clamped
    // maximum later reads "10.0" and not "10".
    NativeView v = add("zox.piece.stepper", zox_spec::StepperProps{2.5, 0, 10, 0.5, 1});
    pa::Widget *spin = widget_of(v);
    EXPECT_EQ(pa::spin_text(spin), "2.5");
    pa::spin_type(spin, "999");
    EXPECT_EQ(pa::spin_text(spin), "10.0");
    // Typing and clamping together give a single report, and it carries the clamped 10, never the
    // 999 that was typed.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::ValueCommitted{10}));
    toolkit().release(v);
}

// A maximum below the minimum has no valid range; the minimum stands for both.
TEST_F(ControlsTest, AStepperWithItsMaximumBelowItsMinimumUsesTheMinimum) {
    // The value 0, the minimum 10 and the maximum 5 contradict each other. The range becomes 10 to
    // 10, so typing 999 or -3 both end at 10.
    NativeView v = add("zox.piece.stepper", zox_spec::StepperProps{0, 10, 5, 1, 0});
    EXPECT_EQ(pa::spin_range(widget_of(v)), (std::pair{10.0, 10.0}));
    pa::spin_type(widget_of(v), "999");
    EXPECT_EQ(pa::spin_value(widget_of(v)), 10);
    pa::spin_type(widget_of(v), "-3");
    EXPECT_EQ(pa::spin_value(widget_of(v)), 10);
    toolkit().release(v);
}

TEST(DateTimeTest, CivilDatesAndTimesMapToSecondsSince1970) {
    using namespace controls::datetime;
    EXPECT_EQ(date_seconds({1970, 1, 1}), 0);
    // 2000-01-01 is day 10957: 30 years of 365 days plus 7 leap days. January's 31 and February's
    // 29 days add 60, which gives 11017 and shows that 2000 counts as a leap year.
    EXPECT_EQ(date_seconds({2000, 3, 1}), 11017LL * 86400);
    EXPECT_EQ(date_seconds({1969, 12, 31}), -86400);
    // Round trips cover a date before 1970, the first day of year 1 and a leap day, where a wrong
    // sign or month table would show.
    for (zox_spec::ZoxDate d :
         {zox_spec::ZoxDate{1969, 7, 20}, zox_spec::ZoxDate{1, 1, 1}, zox_spec::ZoxDate{2024, 2, 29}})
        EXPECT_EQ(date_of(date_seconds(d)), d) << d.to_string();
    // Division has to round down. Rounding toward zero would put second -1 on 1970-01-01 instead
    // of the day before.
    EXPECT_EQ(date_of(-1), (zox_spec::ZoxDate{1969, 12, 31}));
    EXPECT_EQ(time_of(86399), (zox_spec::ZoxTime{23, 59, 59}));
    EXPECT_EQ(time_of(-1), (zox_spec::ZoxTime{23, 59, 59})); // a date before 1970 still has a time of day
    // Whole days are dropped from the time of day: three days and 61 seconds leave one minute and
    // one second.
    EXPECT_EQ(time_of(3 * 86400 + 61), (zox_spec::ZoxTime{0, 1, 1}));
    EXPECT_EQ(time_seconds({1, 2, 3}), 3723);
}

TEST_F(ControlsTest, DatePickersReportTheirDatesAndKeepAShownValue) {
    // Style 2 is the calendar form. Setting its date on the widget counts as a user's choice and
    // is reported as seconds since 1970.
    NativeView calendar =
        add("zox.piece.datepicker", zox_spec::DateProps{std::nullopt, std::nullopt, {2000, 3, 1}, true, 2});
    pa::Widget *cal = widget_of(calendar);
    int y = 0, m = 0, d = 0;
    pa::calendar_date(cal, y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple{2000, 3, 1}));
    pa::calendar_set_date(cal, 1969, 7, 20);
    ASSERT_EQ(events.size(), 1u);
    // From 20 July 1969 to 1 January 1970 is 165 days: 11 left in July, then 31, 30, 31, 30 and
    // 31, and one more to reach New Year.
    EXPECT_EQ(events[0].second, Event(Event::ValueCommitted{-165LL * 86400}));

    NativeView spins = add("zox.piece.datepicker", zox_spec::DateProps{});
    // Default props give three spins in the order year, month, day, starting at 1970-01-01. Moving
    // the month to 2 therefore reports 31 days.
    auto row = pa::row_children(widget_of(spins));
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(pa::spin_value(row[0]), 1970);
    pa::spin_set_value(row[1], 2);
    EXPECT_EQ(events.back().second, Event(Event::ValueCommitted{31 * 86400}));

    NativeView time = add("zox.piece.timepicker", zox_spec::TimeProps{false, true, 0, {9, 5, 7}});
    auto parts = pa::row_children(widget_of(time));
    ASSERT_EQ(parts.size(), 2u); // hours and minutes only
    // The picker has no seconds field, yet the 7 seconds it was given stay in the report: 23:05:07
    // is 82800 + 300 + 7 = 83107.
    pa::spin_set_value(parts[0], 23);
    EXPECT_EQ(events.back().second, Event(Event::ValueCommitted{23 * 3600 + 5 * 60 + 7}));
}

// The date held before the change decides how an impossible day is settled. A day that moved by
// one past either end rolls into the next or previous month; a day that got there by typing, or
// because month or year changed, is held to the nearest real day.
TEST(DateTimeTest, ASpinDateNeverHoldsADayItsMonthLacks) {
    using controls::datetime::spun_date;
    using zox_spec::ZoxDate;
    struct Case {
        int year, month, day; // what the spins hold after the change
        ZoxDate before;
        ZoxDate expected;
    };
    // The same spin values can give different dates. Day 30 in February 2024 coming from the 29th
    // is a step and becomes 1 March, while day 31 coming from the 3rd was typed and becomes 29
    // February. At years -9999 and 9999 a roll has nowhere to go, so the date stays put.
    for (Case c : {
             Case{2024, 2, 29, {2024, 2, 28}, {2024, 2, 29}}, // a leap day exists
             Case{2024, 2, 30, {2024, 2, 29}, {2024, 3, 1}},  // stepped past the end: the next month
             Case{2023, 2, 29, {2023, 2, 28}, {2023, 3, 1}},
             Case{2024, 12, 32, {2024, 12, 31}, {2025, 1, 1}}, // and the next year
             Case{2024, 3, 0, {2024, 3, 1}, {2024, 2, 29}},    // stepped before the start: the previous month
             Case{2024, 1, 0, {2024, 1, 1}, {2023, 12, 31}},
             Case{2024, 2, 31, {2024, 1, 31}, {2024, 2, 29}}, // the month changed: held to its end
             Case{2025, 2, 29, {2024, 2, 29}, {2025, 2, 28}}, // the year changed
             Case{2024, 2, 31, {2024, 2, 3}, {2024, 2, 29}},  // typed
             Case{2024, 2, 0, {2024, 2, 12}, {2024, 2, 1}},
             Case{9999, 12, 32, {9999, 12, 31}, {9999, 12, 31}}, // no year past the range
             Case{-9999, 1, 0, {-9999, 1, 1}, {-9999, 1, 1}},
         })
        EXPECT_EQ(spun_date(c.year, unsigned(c.month), c.day, c.before, -9999, 9999), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " from " << c.before.to_string();
}

// The spins' own arrows, clicked through the X server: the field and the
// reported value agree after every step.
TEST_F(ControlsTest, ClickedDateSpinsShowAndSendOnlyRealDates) {
    using zox_spec::ZoxDate;
    struct Case {
        ZoxDate start;
        std::size_t spin; // 0 year, 1 month, 2 day
        bool up;
        int clicks;
        std::vector<ZoxDate> sent; // one per click, also what the spins show then
    };
    // Each click starts from the date the last one left. From 31 January, the month arrow gives 29
    // February and then 29 March: the day that was cut to 29 does not return to 31.
    for (const Case &c : {
             Case{{2024, 2, 28}, 2, true, 2, {{2024, 2, 29}, {2024, 3, 1}}},
             Case{{2023, 12, 30}, 2, true, 2, {{2023, 12, 31}, {2024, 1, 1}}},
             Case{{2024, 3, 1}, 2, false, 1, {{2024, 2, 29}}},
             Case{{2024, 1, 31}, 1, true, 2, {{2024, 2, 29}, {2024, 3, 29}}},
             Case{{2024, 2, 29}, 0, true, 1, {{2025, 2, 28}}},
         }) {
        // The list must be empty for each case, and the picker gets a frame of its own so that its
        // buttons have room to be clicked.
        events.clear();
        NativeView v =
            add("zox.piece.datepicker", zox_spec::DateProps{std::nullopt, std::nullopt, c.start, true, 0},
                {0, 0, 560, 40});
        auto row = pa::row_children(widget_of(v));
        ASSERT_EQ(row.size(), 3u);
        // The condition is never true, so this only turns the main loop for 100 ms. The spins need
        // a layout first, or the button's width and height would give no usable click point.
        spin_until([] { return false; }, 100);
        // GTK 4 puts the spin's "-" and then its "+" after the text.
        GtkWidget *button =
            c.up ? gtk_widget_get_last_child(GTK_WIDGET(row[c.spin]))
                 : gtk_widget_get_prev_sibling(gtk_widget_get_last_child(GTK_WIDGET(row[c.spin])));
        ASSERT_TRUE(GTK_IS_BUTTON(button));
        pa::testing::Synth synth(window);
        for (int i = 0; i < c.clicks; ++i) {
            // The click travels through the X server and its event arrives later, so the count
            // before it is what the wait compares with.
            std::size_t before = events.size();
            synth.click(button, gtk_widget_get_width(button) / 2.0, gtk_widget_get_height(button) / 2.0);
            ASSERT_TRUE(spin_until([&] { return events.size() > before; }))
                << c.start.to_string() << " click " << i;
            // The further 60 ms give a surplus event time to arrive; without them the check for
            // exactly one event per click could pass too early. A spin that corrects another spin
            // must not report a second time.
            spin_until([] { return false; }, 60);
            const ZoxDate &want = c.sent[std::size_t(i)];
            ASSERT_EQ(events.size(), before + 1) << c.start.to_string() << " click " << i;
            EXPECT_EQ(events.back().second,
                      Event(Event::ValueCommitted{double(controls::datetime::date_seconds(want))}))
                << c.start.to_string() << " click " << i << " should send " << want.to_string();
            // The fields are read as well as the event, because a rolled or held day has to be
            // written back to the spins: 28 February plus two clicks must show month 3 and day 1.
            EXPECT_EQ((std::tuple{pa::spin_value(row[0]), pa::spin_value(row[1]), pa::spin_value(row[2])}),
                      (std::tuple{double(want.year), double(want.month), double(want.day)}))
                << c.start.to_string() << " click " << i << " should show " << want.to_string();
        }
        // Taken out of the root before its release, so the next case's picker does not share the
        // same place with it.
        toolkit().remove(view_of(root), v);
        toolkit().release(v);
    }
}

TEST_F(ControlsTest, PopUpPickersSectionTheirMenuAtTheSeparators) {
    // A separator index stands before its item. The one at 0 would open an empty section and is
    // dropped; the one at 2 splits the list into A, B and C alone.
    NativeView v = add("zox.picker", zox_spec::PickerProps{{"A", "B", "C"}, 1, true, {0, 2}, 0});
    pa::Widget *w = widget_of(v);
    EXPECT_EQ(pa::menu_picker_sections(w), (std::vector<std::vector<std::string>>{{"A", "B"}, {"C"}}));
    EXPECT_EQ(toolkit().read_native(v).text, "B");
    pa::menu_picker_choose(w, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Select{2}));
    EXPECT_EQ(toolkit().read_native(v).text, "C");

    NativeView many =
        add("zox.picker", zox_spec::PickerProps{{"0", "1", "2", "3", "4", "5"}, 5, true, {}, 0});
    // Item 5 was selected, but only three items remain, so the selection moves to the last one,
    // index 2.
    patch(many, "zox.picker", zox_spec::PickerPatch{zox_spec::PickerPatch::Items{{"x", "y", "z"}}});
    EXPECT_EQ(pa::menu_picker_selected(widget_of(many)), 2u);
    patch(many, "zox.picker", zox_spec::PickerPatch{zox_spec::PickerPatch::Selected{7}});
    EXPECT_EQ(pa::menu_picker_selected(widget_of(many)), 2u); // no such item: unchanged
}

TEST_F(ControlsTest, RadioAndSegmentedPickers) {
    NativeView radio = add("zox.picker", zox_spec::PickerProps{{"Small", "Large"}, 0, true, {}, 1});
    auto buttons = pa::choice_group_buttons(widget_of(radio));
    ASSERT_EQ(buttons.size(), 2u);
    // Activating one radio button makes GTK switch the other off, which is a signal too. Only the
    // newly chosen item may be reported, hence one event.
    gtk_check_button_set_active(GTK_CHECK_BUTTON(buttons[1]), TRUE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Select{1}));
    EXPECT_EQ(toolkit().read_native(radio).text, "Large");

    NativeView segments = add("zox.picker", zox_spec::PickerProps{{"L", "C", "R"}, 2, true, {}, 2});
    // With no items there can be no selection, so the old index 2 must not survive. The next patch
    // then checks that buttons can be built again from nothing.
    patch(segments, "zox.picker", zox_spec::PickerPatch{zox_spec::PickerPatch::Items{{}}});
    EXPECT_TRUE(pa::choice_group_buttons(widget_of(segments)).empty());
    EXPECT_FALSE(pa::choice_group_selected(widget_of(segments)));
    patch(segments, "zox.picker", zox_spec::PickerPatch{zox_spec::PickerPatch::Items{{"One", "Two"}}});
    EXPECT_EQ(pa::choice_group_buttons(widget_of(segments)).size(), 2u);
    patch(segments, "zox.picker", zox_spec::PickerPatch{zox_spec::PickerPatch::Enabled{false}});
    EXPECT_EQ(toolkit().read_native(segments).enabled, false);
}

// Builds props for a text area. A maximum of 0 means no upper limit. The font has to give the same
// line height as a default FontDesc, since the tests compute their expected heights from that.
zox_spec::TextAreaProps area(std::uint32_t min_lines, std::uint32_t max_lines, bool submit = false) {
    zox_spec::TextAreaProps p;
    p.font.font = zox_spec::Font::system(13);
    p.min_lines = min_lines;
    p.max_lines = max_lines;
    p.submit_on_return = submit;
    p.placeholder = "Write here";
    return p;
}

TEST_F(ControlsTest, TextAreasMeasureBetweenTheirLineCounts) {
    NativeView v = add("zox.text_area", area(2, 3));
    double lh = platform::appkit::font_metrics(platform::appkit::FontDesc{}).line_height;
    Size empty = toolkit().measure(v, "zox.text_area", {});
    EXPECT_EQ(empty.width, 300);
    // The height is the line count times the line height plus 12, rounded up. Empty text still
    // gets the minimum of two lines.
    EXPECT_EQ(empty.height, std::ceil(2 * lh + 12));
    // An offered width of 50 is raised to the smallest width, 120; with no offer the width is 300.
    EXPECT_EQ(toolkit().measure(v, "zox.text_area", {50.0, std::nullopt}).width, 120);
    // One unbroken run of 2000 letters needs far more than three lines, so it must wrap inside the
    // word and then stop at the maximum.
    patch(v, "zox.text_area",
          zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{std::string(2000, 'w') + " end"}});
    EXPECT_EQ(toolkit().measure(v, "zox.text_area", {}).height, std::ceil(3 * lh + 12));

    NativeView open = add("zox.text_area", area(1, 0));
    patch(open, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"line"}});
    double one = toolkit().measure(open, "zox.text_area", {}).height;
    patch(open, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"line\n"}});
    double two = toolkit().measure(open, "zox.text_area", {}).height;
    EXPECT_NEAR(two, one + lh, 1.0); // a trailing line feed starts one more line
    // A container measured as a text area has no text to measure, so the fallback size of 300 by
    // 44 comes back.
    EXPECT_EQ(toolkit().measure(add("zox.container", {}), "zox.text_area", {}), (Size{300, 44}));
}

// A maximum below the minimum has no valid range; the minimum stands for both.
TEST_F(ControlsTest, ATextAreaWithFewerMaximumThanMinimumLinesUsesTheMinimum) {
    NativeView v = add("zox.text_area", area(3, 1));
    double lh = platform::appkit::font_metrics(platform::appkit::FontDesc{}).line_height;
    // Long text would grow past three lines and "x" needs only one; both must measure as three,
    // because the minimum now serves as both limits.
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{std::string(3000, 'w')}});
    EXPECT_EQ(toolkit().measure(v, "zox.text_area", {}).height, std::ceil(3 * lh + 12));
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"x"}});
    EXPECT_EQ(toolkit().measure(v, "zox.text_area", {}).height, std::ceil(3 * lh + 12));
}

TEST_F(ControlsTest, TextAreaUndoPlaceholderAndReturn) {
    // The last argument turns on submitting with Return.
    NativeView v = add("zox.text_area", area(1, 0, true));
    pa::Widget *w = widget_of(v);
    EXPECT_TRUE(pa::text_area_placeholder_shown(w));
    pa::text_area_type(w, "ab");
    EXPECT_FALSE(pa::text_area_placeholder_shown(w));
    EXPECT_TRUE(pa::text_area_can_undo(w));
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"ab"}});
    EXPECT_TRUE(pa::text_area_can_undo(w)); // the same text keeps the history
    // Different text from the app clears the undo history, so an undo cannot bring back what the
    // user typed before it.
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{"set by the app"}});
    EXPECT_FALSE(pa::text_area_can_undo(w));
    // Typing "ab" has already reported an Input, which would otherwise be counted with the Return
    // presses below.
    events.clear();
    // A plain Return gives true and a Submit and leaves the text alone. With the flag set, it
    // gives false, and a line feed goes in and is reported as Input.
    EXPECT_TRUE(pa::text_area_press_return(w, false));
    EXPECT_EQ(pa::text_area_text(w), "set by the app");
    EXPECT_FALSE(pa::text_area_press_return(w, true));
    EXPECT_EQ(pa::text_area_text(w), "set by the app\n");
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Submit{}, Event::Input{"set by the app\n"}}));
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::Text{""}});
    EXPECT_TRUE(pa::text_area_placeholder_shown(w));
    patch(v, "zox.text_area", zox_spec::TextAreaPatch{zox_spec::TextAreaPatch::SpellChecking{true}});
    EXPECT_TRUE(textarea::spell_checking(w));
}

TEST_F(ControlsTest, InputTraitsChangeTheFieldInPlace) {
    NativeView v = add("zox.text_field", zox_spec::TextFieldProps{"secret", "", true});
    pa::Widget *w = widget_of(v);
    // The first flag hides the text, the second makes the field read-only, and the number picks
    // the purpose. The call answers false both on a change and on a repeat, and the field keeps
    // its text.
    EXPECT_FALSE(toolkit().set_input_traits(v, {true, false, 8}));
    EXPECT_TRUE(pa::entry_secure(w));
    EXPECT_EQ(pa::entry_text(w), "secret");
    EXPECT_EQ(pa::entry_purpose(w), pa::Purpose::Password);
    EXPECT_FALSE(toolkit().set_input_traits(v, {true, false, 8}));
    struct Case {
        std::uint8_t type;
        pa::Purpose purpose;
        bool completion;
    };
    // Completion stays on for type 0 alone. Type 77 falls back to FreeForm as well, but without
    // completion. Type 9 gives the Password purpose even though the text is not hidden.
    const Case cases[] = {
        {0, pa::Purpose::FreeForm, true},  {1, pa::Purpose::Name, false}, {28, pa::Purpose::Name, false},
        {2, pa::Purpose::Email, false},    {3, pa::Purpose::Url, false},  {4, pa::Purpose::Phone, false},
        {9, pa::Purpose::Password, false}, {10, pa::Purpose::Pin, false}, {77, pa::Purpose::FreeForm, false}};
    // The same field goes through all types, so the first pass also checks that hidden text
    // becomes visible again.
    for (const Case &c : cases) {
        toolkit().set_input_traits(v, {false, true, c.type});
        EXPECT_EQ(pa::entry_purpose(w), c.purpose) << int(c.type);
        EXPECT_EQ(pa::entry_completion(w), c.completion) << int(c.type);
        EXPECT_FALSE(pa::entry_editable(w));
        EXPECT_FALSE(pa::entry_secure(w));
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlsTest, DisclosureSearchComboAndColour) {
    NativeView d = add("zox.piece.disclosure", zox_spec::DisclosureProps{"Details", false, true});
    pa::Widget *dw = widget_of(d);
    EXPECT_EQ(gtk_widget_get_first_child(dw), pa::disclosure_button(dw)); // button left of the title
    // A click on the title opens the widget itself and reports one Tap, with no patch from the app
    // needed.
    pa::disclosure_click_title(dw);
    EXPECT_TRUE(pa::disclosure_expanded(dw));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Tap{}));
    NativeView plain = add("zox.piece.disclosure", zox_spec::DisclosureProps{"Details", false, false});
    EXPECT_EQ(gtk_widget_get_first_child(widget_of(plain)), pa::disclosure_label(widget_of(plain)));
    events.clear();

    NativeView search = add("zox.piece.searchfield", zox_spec::SearchProps{"", "Find"});
    pa::entry_set_text(widget_of(search), "f");
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Input{"f"}})); // at once, not delayed
    events.clear();

    NativeView combo = add("zox.piece.combobox", zox_spec::ComboProps{{"red", "green"}, "", "Colour"});
    pa::combo_select(widget_of(combo), 1);
    // Index -1 clears the choice. There is no item text to send then, so only "green" is reported.
    pa::combo_select(widget_of(combo), -1);
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Input{"green"}}));
    events.clear();

    NativeView well = add("zox.piece.colorpicker", zox_spec::ColorProps{"Pick", {0, 0.5, 1, 1}, true});
    // The signal is emitted without changing the colour, so the report carries the colour from the
    // props, written as four numbers with spaces between.
    g_signal_emit_by_name(widget_of(well), "color-set");
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Custom{"colorpicker:value", "0 0.5 1 1", 0}}));
}

TEST(SheetTest, SheetsFollowTheWindowWithinTheirLimits) {
    struct Case {
        double w, h;
        bool half, large;
        Size size;
    };
    // The sizes fit margins of 40 and 80 around the window. Large takes 960 by 720 from 1000 by
    // 800; the usual sheet is capped at 640 by 620; half height takes 800 / 2 = 400. In a 300 by
    // 300 window the lower limits win, and the sheet is wider than the window.
    const Case cases[] = {{1000, 800, false, false, {640, 620}},
                          {1000, 800, false, true, {960, 720}},
                          {1000, 800, true, false, {640, 400}},
                          {300, 300, false, false, {320, 300}}};
    for (const Case &c : cases)
        EXPECT_EQ(views::sheet_size(c.w, c.h, c.half, c.large), c.size) << c.w << "x" << c.h;
}

} // namespace
} // namespace zox_toolkit_appkit::testing

#include "zox_toolkit_appkit/controls/refresh.h"

namespace zox_toolkit_appkit::testing {
namespace {

// The pull fires at -60 and then stays spent. Going back to -10 is not enough to arm it again, so
// -61 gives false; only reaching 0 does, and the next -60 fires.
TEST(RefreshArmTest, OnePullReportsOnceUntilTheTopIsReachedAgain) {
    controls::refresh::Arm arm;
    EXPECT_FALSE(arm.offset(-59));
    EXPECT_TRUE(arm.offset(-60));
    EXPECT_FALSE(arm.offset(-80));
    EXPECT_FALSE(arm.offset(-10));
    EXPECT_FALSE(arm.offset(-61));
    EXPECT_FALSE(arm.offset(0));
    EXPECT_TRUE(arm.offset(-60));
}

TEST_F(ControlsTest, APullPastTheTopOfAScrollerStartsARefreshOnce) {
    pa::Widget *scroller = pa::hold(pa::scroller_new());
    zox_spec::NativeView v = view_of(scroller);
    // The scroller was made directly and not through add, so the test enters its node itself; the
    // refresh event needs a node to be reported for.
    tables().targets.insert(key_of(v), zox_spec::NodeId{77});
    int refreshed = 0;
    // The callback holds a reference to the local counter, so the view has to be released before
    // this test returns.
    toolkit().attach_refresh(v, std::make_shared<const std::function<void()>>([&] { ++refreshed; }));
    pa::scroller_overshoot_top(scroller);
    pa::scroller_overshoot_top(scroller);
    EXPECT_EQ(refreshed, 1);
    // Scrolling away and back to 0 arms the refresh again. Without it the third pull would be
    // ignored, as the second was.
    pa::scroller_set_offset(scroller, 10);
    pa::scroller_set_offset(scroller, 0);
    pa::scroller_overshoot_top(scroller);
    EXPECT_EQ(refreshed, 2);
    // Each accepted pull does both things, calling the callback and sending an event, so two
    // events stand beside the count of 2.
    EXPECT_EQ(only_events(events), (std::vector<Event>{Event::Custom{"pullrefresh:begin", "", 0},
                                                       Event::Custom{"pullrefresh:begin", "", 0}}));
    toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing

#include "zox_toolkit_appkit/views/cover.h"

namespace zox_toolkit_appkit::testing {
namespace {

TEST_F(ControlsTest, SheetCoversAreModalWindowsClosedByEscape) {
    NativeView cover = add("zox.cover", zox_spec::CoverProps{.sheet = true});
    pa::Widget *cw = widget_of(cover);
    // The cover's own widget stays hidden. The sheet is a separate window that exists only from
    // the Presentation patch until the Closing patch, and cover_sheet gives null outside that
    // time.
    EXPECT_FALSE(pa::is_visible(cw));
    patch(cover, "zox.cover", zox_spec::CoverPatch{zox_spec::CoverPatch::Presentation{}});
    pa::Widget *sheet = views::cover_sheet(cw);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(pa::window_modal(sheet));
    EXPECT_EQ(pa::window_transient_for(sheet), window);
    EXPECT_EQ(pa::window_default_size(sheet), (std::pair{560, 320})); // 600 x 400 main window
    // The window has to be up before it can take the Escape key.
    pa::settle(sheet);
    // Escape asks the core to go back; the sheet goes when the core dismisses the cover.
    pa::sheet_press_escape(sheet);
    EXPECT_EQ(views::cover_sheet(cw), sheet);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Back{false}));
    patch(cover, "zox.cover", zox_spec::CoverPatch{zox_spec::CoverPatch::Closing{}});
    EXPECT_EQ(views::cover_sheet(cw), nullptr);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second, Event(Event::CoverClosed{})) << "the core tears the cover down on hearing it";
    toolkit().release(cover);
}

TEST_F(ControlsTest, AHalfHeightCoverIsASheetAndTheDismissFormClosesIt) {
    // Only the half height is asked for, not the sheet flag, and a sheet window must still be
    // made.
    NativeView cover = add("zox.cover", zox_spec::CoverProps{.half_height = true});
    pa::Widget *cw = widget_of(cover);
    patch(cover, "zox.cover", zox_spec::CoverPatch{zox_spec::CoverPatch::Presentation{}});
    pa::Widget *sheet = views::cover_sheet(cw);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(pa::window_default_size(sheet), (std::pair{560, 200})); // half of a 400-point window
    // Forbidding dismissal must keep the very same window, neither closing nor rebuilding it. The
    // Closing patch after it still works, since it comes from the core and not from the user.
    patch(cover, "zox.cover", zox_spec::CoverPatch{zox_spec::CoverPatch::DismissDisabled{true}});
    EXPECT_EQ(views::cover_sheet(cw), sheet);
    patch(cover, "zox.cover", zox_spec::CoverPatch{zox_spec::CoverPatch::Closing{}});
    EXPECT_EQ(views::cover_sheet(cw), nullptr);
    EXPECT_FALSE(pa::is_visible(cw));
    toolkit().release(cover);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
