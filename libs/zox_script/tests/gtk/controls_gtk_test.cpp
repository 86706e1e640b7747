// Recording and playing steps on the GTK backend under Xvfb: the user's
// clicks on native controls become steps, and played steps reach the same
// native widgets a user's pick reaches.
#include "zox_script/handoff/handoff.h"
#include "zox_script/record/player.h"
#include "zox_script/record/recorder.h"

#include "steps_on_gtk.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/list_model.h"
#include "platform/appkit/testing/synth.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/list/list_source.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"
#include "zox_spec/props/container_props.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"
#include "zox_toolkit_appkit/controls/datetime.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace {

namespace pa = platform::appkit;
using zox_core::RNode;
using zox_script_protocol::Reply;
using zox_script_protocol::Step;
using zox_spec::Event;

// Drives native GTK widgets and checks both directions of a script: clicks that become recorded
// steps, and steps that change the widgets. The stepper and the date picker are tied to signals,
// so a click travels from widget to commit event to signal, and a changed signal goes back to the
// widget as a patch. The recorder is shared by the whole process, so it is cleared and started
// before the clicks and stopped before the replay. What the tests build lives in one scope under a
// column node.
class ControlsOnGtk : public zox_script::testing::StepsOnGtk {
protected:
    void SetUp() override {
        StepsOnGtk::SetUp();
        show_tree(600, 400);
        column_ = zox_core::BuildCx(root_node())
                      .layout_only(std::make_shared<zox_core::layout::StackLayout>(
                                       8.0, false, zox_core::layout::CrossAlign::Start),
                                   {}, false);
    }
    // The recorder goes first, so a test that left early through an ASSERT hands no running
    // recording to the next one. The scope goes before the base fixture, because the effects in it
    // patch nodes of the tree.
    void TearDown() override {
        zox_script::record::stop();
        zox_script::record::clear();
        scope_.dispose();
        StepsOnGtk::TearDown();
    }

    // A native control as an application builds one: it keeps the committed
    // number and shows whatever the number becomes.
    template <class Patch>
    RNode control(std::string_view kind, std::any props, const std::string &id,
                  zox_reactive::Signal<double> value, std::function<Patch(double)> patch) {
        RNode node;
        scope_.enter([&] {
            zox_core::BuildCx cx(column_);
            node = cx.leaf(kind, std::move(props));
            zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
            // The committed number goes only into the signal. Copies of a signal share one number,
            // which is why the test can read its own count after the clicks.
            cx.on(node, [value](const Event &e) {
                if (const auto *c = e.get_if<Event::ValueCommitted>())
                    value.set(c->value);
            });
            // Seeded with the number the props already show, so the two must agree when a control
            // is made: the stepper gets 1 in both. Reading through get() is what subscribes the
            // effect to later changes; get_untracked() would not.
            zox_reactive::bind_seeded(
                value.get_untracked(), [value] { return value.get(); },
                [node, patch](const double &v) {
                    zox_core::with_tree(
                        [&](zox_core::TreeOps &t) { t.patch(node, std::any(patch(v)), false); });
                });
        });
        return node;
    }

    // The "+" GTK 4 puts last in a spin button, clicked by the X server.
    void click_plus(pa::Widget *spin) {
        GtkWidget *plus = gtk_widget_get_last_child(GTK_WIDGET(spin));
        // An ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(GTK_IS_BUTTON(plus));
        pa::testing::Synth synth(window_);
        synth.click(plus, gtk_widget_get_width(plus) / 2.0, gtk_widget_get_height(plus) / 2.0);
        // Turns the main loop so that the click and the commit it causes are handled before the
        // caller clicks again or reads a signal.
        spin_for(150);
    }

    RNode column_;
    zox_reactive::Scope scope_ = zox_reactive::Scope::child();
};

TEST_F(ControlsOnGtk, ClicksOnAStepperAndADateAreRecordedAsSetValueAndPlayBack) {
    using zox_spec::ZoxDate;
    using zox_toolkit_appkit::controls::datetime::date_of;
    using zox_toolkit_appkit::controls::datetime::date_seconds;
    zox_reactive::Signal<double> count(1.0);
    // 2024 is a leap year, so two single days up from 28 February pass through the 29th and roll
    // the month over to 1 March.
    zox_reactive::Signal<double> due(double(date_seconds({2024, 2, 28})));
    RNode stepper =
        control<zox_spec::StepperPatch>("zox.piece.stepper", zox_spec::StepperProps{1, 0, 10, 1, 0}, "count",
                                        count, [](double v) { return zox_spec::StepperPatch{v}; });
    RNode date = control<zox_spec::DatePatch>(
        "zox.piece.datepicker", zox_spec::DateProps{std::nullopt, std::nullopt, {2024, 2, 28}, true, 0},
        "due", due, [](double v) {
            return zox_spec::DatePatch{
                zox_spec::DatePatch::Value{date_of(std::int64_t(v)).value_or(ZoxDate{})}};
        });
    // click_plus aims at half the button's width and height, so the controls need their sizes
    // before the first click.
    relayout();
    pa::Widget *spin = widget_of(stepper);
    ASSERT_TRUE(pa::is_spin(spin));
    // Year, month and day in that order, as the last check shows with 2024, 3, 1; index 2 is the
    // day.
    std::vector<pa::Widget *> date_spins = pa::row_children(widget_of(date));
    ASSERT_EQ(date_spins.size(), 3u);

    zox_script::record::clear();
    zox_script::record::start();
    click_plus(spin);
    click_plus(spin);
    click_plus(date_spins[2]);
    click_plus(date_spins[2]);
    zox_script::record::stop();
    const double march_first = double(date_seconds({2024, 3, 1}));
    EXPECT_EQ(count.get_untracked(), 3.0);
    EXPECT_EQ(due.get_untracked(), march_first);

    std::vector<Step> steps = zox_script::record::steps();
    std::vector<std::string> lines;
    for (const Step &s : steps)
        lines.push_back(s.to_json().dump());
    // Expected steps go through the same to_json and dump as the recorded ones, so key order and
    // number format cannot make equal steps differ.
    auto set_value = [](const char *id, double v) {
        zox_script_protocol::steps::SetValue op;
        op.id = id;
        op.value = v;
        return Step(op).to_json().dump();
    };
    // Each click is a step of its own and carries the resulting value, not the change: count goes
    // 1, 2, 3 and gives a 2 and a 3.
    EXPECT_EQ(lines, (std::vector<std::string>{set_value("count", 2), set_value("count", 3),
                                               set_value("due", double(date_seconds({2024, 2, 29}))),
                                               set_value("due", march_first)}));
    EXPECT_NE(zox_script::record::script().find("set_value"), std::string::npos);
    EXPECT_TRUE(zox_script::record::is_playable(zox_script::record::script()));

    // Back to the start, then the recording played as a script.
    count.set(1.0);
    due.set(double(date_seconds({2024, 2, 28})));
    spin_for(100);
    // A spin button still showing 3 from the clicks would let the checks after the playback pass
    // without any step having played.
    ASSERT_EQ(pa::spin_value(spin), 1.0);
    auto played = zox_script::record::play(zox_script::record::script());
    ASSERT_TRUE(played) << played.error();
    // Playback advances while the main loop runs, so it is turned here. 250 turns of 20 ms cap the
    // wait at about 5 s, and the check below tells a finished script from one that ran out of
    // time.
    for (int i = 0; i < 250 && zox_script::record::is_playing(); ++i)
        spin_for(20);
    EXPECT_FALSE(zox_script::record::is_playing());
    spin_for(100);
    EXPECT_EQ(count.get_untracked(), 3.0);
    EXPECT_EQ(due.get_untracked(), march_first);
    EXPECT_EQ(pa::spin_value(spin), 3.0);
    EXPECT_EQ((std::tuple{pa::spin_value(date_spins[0]), pa::spin_value(date_spins[1]),
                          pa::spin_value(date_spins[2])}),
              (std::tuple{2024.0, 3.0, 1.0}));
}

TEST_F(ControlsOnGtk, APlayedSelectHighlightsTheNativeRow) {
    auto keys = std::make_shared<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{10, 20, 30, 40});
    std::vector<std::int64_t> heard;
    RNode list;
    scope_.enter([&] {
        zox_spec::ListProps props;
        props.row_height = 30;
        zox_core::BuildCx cx(column_);
        list = cx.native("zox.list", props, std::make_shared<zox_core::layout::FrameLayout>(300.0, 200.0), {},
                         false);
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(list, "fruits"); });
        cx.on(list, [&heard](const Event &e) {
            if (const auto *s = e.get_if<Event::Select>())
                heard.push_back(s->index);
        });
        zox_core::list::ListDriver d;
        // Matches props.row_height. Four rows of 30 take 120 of the frame's 200, so they fit
        // without scrolling.
        d.row_height = zox_core::list::RowHeight{zox_core::list::RowHeight::Rule::Fixed, 30.0};
        d.count = [keys] { return keys->size(); };
        // An index past the end gives 0, which is none of the four keys.
        d.key = [keys](std::size_t i) { return i < keys->size() ? (*keys)[i] : 0; };
        d.build = [keys](std::size_t i, RNode host) {
            // A row has its own scope, handed back in BuiltRow, so it can be ended apart from the
            // other rows.
            zox_reactive::Scope scope = zox_reactive::Scope::child();
            scope.enter([&] {
                zox_core::BuildCx(host).leaf(
                    "zox.label", zox_spec::LabelProps{"row " + std::to_string(i), {}, {}, {}, {}});
            });
            return zox_core::list::BuiltRow{scope, nullptr};
        };
        zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
    });
    relayout();
    pa::Widget *native = widget_of(list);
    ASSERT_NE(native, nullptr);
    GtkSelectionModel *model = gtk_list_view_get_model(GTK_LIST_VIEW(pa::list_view_of(native)));
    // Collects each selected row, so one left highlighted by the case before would show up as a
    // second entry.
    auto highlighted = [&] {
        std::vector<guint> out;
        for (guint i = 0; i < g_list_model_get_n_items(G_LIST_MODEL(model)); ++i)
            if (gtk_selection_model_is_selected(model, i))
                out.push_back(i);
        return out;
    };
    struct Case {
        int index;
        std::vector<guint> highlighted; // afterwards
        std::vector<std::int64_t> heard;
    };
    // The cases build on each other and heard is not emptied between them: after 2 and 0 it holds
    // {2, 0}. A pick reported twice would already give {2, 2} in the first case.
    for (const Case &c : {Case{2, {2}, {2}}, Case{0, {0}, {2, 0}}, Case{3, {3}, {2, 0, 3}},
                          // No such row: the application hears it, the native list keeps its pick.
                          Case{9, {3}, {2, 0, 3, 9}}}) {
        Reply reply = run("{\"op\":\"select\",\"id\":\"fruits\",\"index\":" + std::to_string(c.index) + "}");
        EXPECT_TRUE(reply.ok) << c.index << " " << reply.error.value_or("");
        // Gives a late selection report from the native list time to arrive before heard is
        // compared.
        spin_for(60);
        EXPECT_EQ(highlighted(), c.highlighted) << "select " << c.index;
        EXPECT_EQ(heard, c.heard) << "select " << c.index << ": the list's own report must stay quiet";
    }
}

} // namespace
