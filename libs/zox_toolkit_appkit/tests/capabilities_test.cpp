// Every capability beside what shows the GTK backend's answer for it: a probe
// that does it here over real widgets, a test of this program that drives it,
// or why nothing on GTK does it. An answer without a proof fails, and so does
// "unsupported" for what a probe shows working.
#include "locale_vars.h"
#include "text_underline.h"
#include "windows_fixture.h"

#include "zox_toolkit_appkit/app_menus/app_menus.h"
#include "zox_toolkit_appkit/split/split.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/panes.h"
#include "platform/appkit/spell_checker.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/text_area_spelling.h"

#include "zox_spec/props/node_props.h"
#include "zox_spec/toolkit/list_source.h"

// Last: the X11 headers define names that clash with ours.
#include "net_state.h"

#include <gdk/x11/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Cap;
using zox_spec::NativeView;
using zox_spec::Support;

// The probes are free functions taking the fixture as an argument, not members of it, so whatever
// they need from the base fixtures is made public here.
class CapsTest : public WindowsTest {
public:
    void SetUp() override {
        WindowsTest::SetUp();
        windows::set_close_asker([](zox_spec::NodeId) { return true; });
    }
    using AppKitTest::add;
    using AppKitTest::toolkit;
    pa::Widget *window_widget() const { return window; }
    // Node and event pairs gathered by the fixture. They cover everything added in the running
    // test, so a reader has to filter by node, as the divider probe does.
    const std::vector<std::pair<zox_spec::NodeId, zox_spec::Event>> &emitted() const { return events; }
    zox_spec::NodeId last_node() const { return node_of_last(); }
    pa::Widget *root_widget() const { return root; }
};

// What went wrong, or nothing when the probe saw the capability work.
using Failure = std::optional<std::string>;
using Probe = Failure (*)(CapsTest &);

// --- probes ---

Failure spelling_marks_a_misspelt_word(CapsTest &t) {
    // A missing dictionary is returned as a failure and not skipped, so a machine without it fails
    // the table unless the backend answers unsupported there. The text says what to install.
    if (!pa::spell_dictionary_exists("en_US"))
        return std::string("no en_US dictionary is installed (scripts/deps.sh installs hunspell-en-us)");
    // Set before the text area is made and kept in a local until the probe returns, so both the
    // creation and the checks below run under the English locale.
    LocaleVars english("en_US.UTF-8");
    zox_spec::TextAreaProps p;
    p.text = "We recieve letters";
    p.spell_checking = true;
    NativeView area = t.add("zox.text_area", p, {0, 0, 400, 120});
    std::vector<std::string> marked = pa::text_area_misspelled(widget_of(area));
    // The whole list is compared, so a mark on "We" or "letters" fails just as no mark does.
    if (marked != std::vector<std::string>{"recieve"})
        return "the misspelt words marked are " + std::to_string(marked.size()) + ", not just \"recieve\"";
    // "recieve" starts at index 3, after "We" and a space, so index 4 is its second letter. The
    // list of words and the underline in the text are checked apart: a word could be found yet
    // never drawn as wrong.
    if (underline_at(widget_of(area), 4) != PANGO_UNDERLINE_ERROR)
        return std::string("\"recieve\" carries no error underline");
    return std::nullopt;
}

Failure the_font_list_has_sans(CapsTest &t) {
    // Sans is a generic family name in Pango, so looking for it does not tie the probe to one
    // particular installed font.
    std::vector<zox_spec::FontFamilyInfo> families = t.toolkit().font_families();
    for (const zox_spec::FontFamilyInfo &f : families)
        if (f.name == "Sans")
            return f.faces.empty() ? Failure("Sans has no faces") : std::nullopt;
    return "no Sans among " + std::to_string(families.size()) + " families";
}

// Switches GTK's animation setting and checks that the toolkit reports the opposite each time. The
// setting belongs to the whole process, so its first value is saved and put back for the probes
// that run later.
Failure reduced_motion_follows_gtk(CapsTest &t) {
    GtkSettings *settings = gtk_settings_get_default();
    gboolean before = TRUE;
    g_object_get(settings, "gtk-enable-animations", &before, nullptr);
    // A mismatch is stored and the loop goes on, so the restoring code after it runs on failure
    // too. With several mismatches the last one is reported.
    Failure out;
    // Three steps cover a change in each direction whatever the setting was at the start: on to
    // off or no change, then off to on, then on to off.
    for (bool animations : {false, true, false}) {
        g_object_set(settings, "gtk-enable-animations", gboolean(animations), nullptr);
        // Lets pending main loop work run first, so a listener that reacts to the change later has
        // caught up before the toolkit is asked.
        pa::drain_main_loop();
        // Reduced motion is the negation of animations, so equality is the error: with animations
        // off, the toolkit has to say true, and false equals the setting. That equality is also
        // why the message can print the same value for both.
        if (t.toolkit().reduce_motion() == animations)
            out = std::string("with GTK's animations ") + (animations ? "on" : "off") +
                  " reduced motion reads " + (animations ? "on" : "off");
    }
    g_object_set(settings, "gtk-enable-animations", before, nullptr);
    pa::drain_main_loop();
    return out;
}

// Forces dark, then light, and each time compares two sources with the wanted value: the toolkit's
// own answer and the GTK setting. Either one alone being right is not enough.
Failure a_forced_appearance_reaches_gtk(CapsTest &t) {
    GtkSettings *settings = gtk_settings_get_default();
    Failure out;
    for (auto [appearance, dark] :
         {std::pair{zox_spec::Appearance::Dark, true}, std::pair{zox_spec::Appearance::Light, false}}) {
        t.toolkit().set_appearance(appearance);
        pa::drain_main_loop();
        // Starts as the opposite of what is expected, so a read that leaves the variable untouched
        // counts as a mismatch and cannot pass by luck.
        gboolean gtk_dark = !dark;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &gtk_dark, nullptr);
        if (t.toolkit().dark_mode() != dark || bool(gtk_dark) != dark)
            out =
                std::string("forced ") + (dark ? "dark" : "light") + " is not what the toolkit and GTK show";
    }
    // The appearance and the GTK setting outlive this probe, so both are reset whether or not it
    // failed. The direct write comes after the switch to System, so FALSE is the last value
    // written before the loop is drained.
    t.toolkit().set_appearance(zox_spec::Appearance::System);
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    pa::drain_main_loop();
    return out;
}

Failure labels_and_fields_have_a_baseline(CapsTest &t) {
    // The two property types differ, so each is wrapped in std::any and the pair type is spelled
    // out; otherwise the braces could not form one list.
    for (auto [kind, props] :
         {std::pair<std::string_view, std::any>{"zox.label", zox_spec::LabelProps{"Hg", {}, {}, {}, {}}},
          std::pair<std::string_view, std::any>{"zox.text_field",
                                                zox_spec::TextFieldProps{"Hg", "", true}}}) {
        NativeView v = t.add(kind, props, {0, 200, 200, 30});
        // The size is handed in along with the view, so the probe does not wait for a layout pass
        // before asking.
        std::optional<double> baseline = t.toolkit().first_baseline(v, kind, {200, 30});
        // The limits shut out an answer at or near an edge: 0 for the top or 30 for the full
        // height fails, while 20 passes. An empty answer fails before it is read.
        if (!baseline || *baseline < 8 || *baseline > 29)
            return std::string(kind) + " has no first baseline inside its 30 points";
    }
    return std::nullopt;
}

// Goes through synthetic pointer and key input instead of setting the text, so it shows that a
// user can edit the field.
Failure typing_edits_a_text_field(CapsTest &t) {
    NativeView field = t.add("zox.text_field", zox_spec::TextFieldProps{}, {10, 10, 200, 30});
    pa::testing::Synth synth(t.window_widget());
    // The point lies inside the 200 by 30 field, halfway down. The click has to come before the
    // typing, since keys go to the widget that has the focus.
    synth.click(widget_of(field), 20, 15);
    synth.type("ok");
    // The result of the wait is not used. The text is read again below, so a timeout shows up as
    // whatever the field holds by then.
    spin_until([&] { return t.toolkit().read_native(field).text == "ok"; }, 2000);
    std::optional<std::string> text = t.toolkit().read_native(field).text;
    // An optional without a value is unequal to "ok", so a field that reports no text fails too,
    // and the message shows "(none)".
    if (text != "ok")
        return "typing \"ok\" left \"" + text.value_or("(none)") + "\"";
    return std::nullopt;
}

// No window manager runs under the test's X server to grant a state, so the
// probe asks before the window shows: GTK then maps it with that state.
template <zox_spec::WindowState state> Failure a_window_shows_in_its_state(CapsTest &t) {
    zox_spec::WindowOptions o;
    o.width = 320;
    o.height = 200;
    // Opened hidden so that the state can be asked for before the window is mapped.
    o.hidden = true;
    // A static in a template exists once per instantiation, so the maximized and the fullscreen
    // probe each count from 901 on their own. Each asks for its window to be closed before it
    // gives its verdict.
    static std::uint64_t owner = 900;
    auto view = t.toolkit().open_window(++owner, o, false);
    if (!view)
        return std::string("no window opened");
    pa::Widget *window = windows::window_for(widget_of(*view));
    // Realizing creates the window's surface without mapping it, which gives the state request
    // something to act on. The order is realize, apply the state, show, settle, then read.
    gtk_widget_realize(window);
    t.toolkit().apply_window(*view, zox_spec::WindowCommand{zox_spec::WindowCommand::State{state}});
    pa::app_window_set_shown(window, true);
    pa::settle(window);
    // A maximized window is recognised by the vertical atom alone; the horizontal one is not
    // looked for.
    const std::string wanted = state == zox_spec::WindowState::Fullscreen ? "_NET_WM_STATE_FULLSCREEN"
                                                                          : "_NET_WM_STATE_MAXIMIZED_VERT";
    // Read while the window is still open, because its X property goes away with it. The verdict
    // waits until after the close, so a failure does not leave the window behind.
    std::vector<std::string> shown = net_state(window);
    t.toolkit().close_window(*view);
    if (std::find(shown.begin(), shown.end(), wanted) == shown.end())
        return "the window is mapped without " + wanted;
    return std::nullopt;
}

// Two panes side by side; the user drags the divider a quarter of the way
// left and the leading pane's share follows.
Failure dragging_the_divider_changes_the_share(CapsTest &t) {
    NativeView v =
        t.add("zox.split", zox_spec::SplitProps{zox_spec::SplitAxis::SideBySide, 0.5, 0}, {0, 0, 401, 200});
    // Taken right after the split is added. The panes below get their own ids, 77 and 78, and are
    // not added through the fixture, so events are matched against this id.
    const zox_spec::NodeId node = t.last_node();
    // The panes are realized straight through the toolkit and not with the fixture's add, so the
    // probe releases them itself once the drag is over.
    NativeView leading =
        t.toolkit().realize("zox.split_pane", zox_spec::SplitPaneProps{0}, zox_spec::NodeId{77});
    NativeView trailing =
        t.toolkit().realize("zox.split_pane", zox_spec::SplitPaneProps{1}, zox_spec::NodeId{78});
    t.toolkit().insert(v, leading, 0);
    t.toolkit().insert(v, trailing, 1);
    pa::Widget *paned = split::paned_of(widget_of(v));
    // Drag coordinates are only meaningful once the split has its real width of 401 and a divider
    // position above zero.
    spin_until([&] { return pa::paned_extent(paned) == 401 && pa::paned_position(paned) > 0; });
    // The condition is never true, so this runs the loop for the full time and lets late layout
    // changes land before the start position is read.
    spin_until([] { return false; }, 50);
    const int start = pa::paned_position(paned);
    // An even split gives each pane about 200 of the 401 points, so 150 leaves room for the
    // divider while still catching a pane that was squeezed.
    if (pa::width(widget_of(leading)) < 150 || pa::width(widget_of(trailing)) < 150)
        return std::string("the two panes do not share the width");
    // Half the divider's thickness is added so the press lands in its middle and not on its edge.
    // With a position of 200 and a thickness of 1, x is 200.5.
    const double x = start + pa::paned_divider(paned) / 2.0;
    pa::testing::Synth synth(t.window_widget());
    synth.move_to(paned, x, 100);
    synth.button(1, true);
    // Ten moves of 10 points with the button held make a 100 point drag, seen as continuous motion
    // and not as one jump.
    for (int step = 1; step <= 10; ++step)
        synth.move_to(paned, x - step * 10, 100);
    synth.button(1, false);
    // Only waits for the drag to take effect; reaching it or timing out decides nothing. The
    // verdict comes from the reported share.
    spin_until([&] { return pa::paned_position(paned) < start - 50; }, 1000);
    std::optional<double> share;
    // A drag may report many values, so each match overwrites the one before and the last one is
    // kept. Events of other nodes or kinds are passed over.
    for (const auto &[n, e] : t.emitted())
        if (const auto *c = e.get_if<zox_spec::Event::ValueChanging>(); c && n == node)
            share = c->value;
    t.toolkit().release(leading);
    t.toolkit().release(trailing);
    // From about 200 of 400 points the drag leads to about 100, a share near 0.25. The range of
    // 0.1 to 0.4 allows for the divider and rounding, yet rejects the unchanged 0.5. No event at
    // all fails as well.
    if (!share || *share > 0.4 || *share < 0.1)
        return "dragging the divider 100 points left reported the share " +
               (share ? std::to_string(*share) : std::string("(none)"));
    return std::nullopt;
}

// Something is shown for the request: a window or a popover of its own.
Failure a_share_request_shows_a_picker(CapsTest &t) {
    NativeView anchor = t.add("zox.container", std::any{}, {10, 300, 40, 30});
    auto toplevels = [] {
        std::vector<GtkWidget *> out;
        GListModel *list = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
            // g_list_model_get_item hands over a reference, which is dropped at once. The pointers
            // are kept to tell windows apart, and GTK's own list holds the windows alive.
            GtkWidget *w = GTK_WIDGET(g_list_model_get_item(list, i));
            out.push_back(w);
            g_object_unref(w);
        }
        return out;
    };
    // Taken before the request, so a window that belongs to the share can be told from those
    // already open by comparing the two lists.
    const std::vector<GtkWidget *> before = toplevels();
    zox_spec::share::ShareSpec spec;
    spec.url = "https://example.com/notes";
    spec.text = "notes";
    // The backend's answer and what appears on screen are judged separately below, so a backend
    // that claims success without showing anything is caught.
    const bool answered = t.toolkit().share(spec, anchor);
    // Runs the loop for the whole time, as a popover or window may be mapped only in a later turn.
    spin_until([] { return false; }, 100);
    bool seen = false;
    // Closed before the anchor goes, so nothing of it holds the pointer for later probes.
    for (GtkWidget *c = gtk_widget_get_first_child(widget_of(anchor)); c; c = gtk_widget_get_next_sibling(c))
        if (GTK_IS_POPOVER(c)) {
            // Being a child of the anchor is not enough: only a mapped popover counts as shown. It
            // is read before the popdown, which would undo it.
            seen = seen || gtk_widget_get_mapped(c);
            gtk_popover_popdown(GTK_POPOVER(c));
        }
    // The lambda returns its own vector, so destroying a window inside the loop does not disturb
    // the iteration.
    for (GtkWidget *w : toplevels())
        if (std::find(before.begin(), before.end(), w) == before.end()) {
            seen = seen || gtk_widget_get_mapped(w);
            gtk_window_destroy(GTK_WINDOW(w));
        }
    // The anchor leaves the root and is released before the verdicts, so both failure paths and
    // success clean up alike.
    t.toolkit().remove(view_of(t.root_widget()), anchor);
    t.toolkit().release(anchor);
    pa::drain_main_loop();
    if (!answered)
        return std::string("the backend answers that nothing was shown");
    if (!seen)
        return std::string("the backend answers shown, but no popover or window came up");
    return std::nullopt;
}

// A list of 60 rows of 30 points in a view 240 high, scrolled by the core and
// by the wheel. Run once for the three capabilities it shows.
struct ListScrolls {
    // One flag per capability, false until its step has been seen, so a step that times out reads
    // as not working.
    bool viewport = false, aligned = false, reader_left = false;
};

// Makes three moves in an order that matters: row 30 to the top, then to the end, then the wheel
// upwards from there. The view holds 240 / 30 = 8 rows, and row 30 has enough rows below it to
// reach the top edge.
ListScrolls scroll_a_list(CapsTest &t) {
    ListScrolls out;
    zox_spec::ListProps props;
    props.row_height = 30;
    NativeView list = t.add("zox.list", props, {0, 0, 300, 240});
    // The callbacks are handed to the list and may be called after this function returns, so they
    // share ownership of the log and the counter instead of pointing at locals.
    auto seen = std::make_shared<std::vector<zox_spec::ListViewport>>();
    auto left = std::make_shared<int>(0);
    zox_spec::ListSource s;
    s.count = std::make_shared<const std::function<std::size_t()>>([] { return std::size_t(60); });
    // Keys run from 1 to 60, one above the row index, so they are distinct and none is zero.
    s.key = std::make_shared<const std::function<std::uint64_t(std::size_t)>>(
        [](std::size_t r) { return r + 1; });
    // Rows get no content. The probe reads only scroll reports, and the height comes from the
    // props.
    s.bind =
        std::make_shared<const std::function<void(std::size_t, NativeView)>>([](std::size_t, NativeView) {});
    s.viewport = std::make_shared<const std::function<void(const zox_spec::ListViewport &)>>(
        [seen](const zox_spec::ListViewport &v) { seen->push_back(v); });
    s.end_left = std::make_shared<const std::function<void()>>([left] { ++*left; });
    t.toolkit().attach_list(list, s);
    pa::settle(widget_of(list));
    // Lets the first reports after attaching arrive, so they are not mixed up with the answers to
    // the requests below.
    spin_until([] { return false; }, 100);

    using R = zox_spec::ListScrollRequest;
    t.toolkit().list_scroll(list, R{R::Target::Row, 30, false, R::Position::Top});
    // The latest report has to name row 30 as the first one shown; being merely visible further
    // down does not count. The check for an empty log comes first because back() on an empty
    // vector is undefined.
    out.aligned = spin_until([&] { return !seen->empty() && seen->back().first == 30; });
    t.toolkit().list_scroll(list, R{R::Target::End, 0, false, R::Position::Bottom});
    // Rows are counted from 0, so the last of 60 is 59.
    out.viewport = spin_until([&] { return !seen->empty() && seen->back().last == 59; });
    *left = 0;
    // The counter was set to zero just before, so calls made during the core's own scrolling do
    // not pass for the user's.
    pa::testing::Synth synth(t.window_widget());
    synth.move_to(widget_of(list), 150, 120);
    // Button 4 is a wheel turn upwards in X11. The list stands at its end, so up is the direction
    // in which it can move, and each turn is a press and a release.
    for (int i = 0; i < 3; ++i) {
        synth.button(4, true);
        synth.button(4, false);
    }
    out.reader_left = spin_until([&] { return *left > 0; }, 1500);
    return out;
}

// Scrolled once per test, whichever of the three asks first.
const ListScrolls &list_scrolls(CapsTest &t) {
    // Remembers which fixture was scrolled last. The result is returned as a reference to a
    // static, so a scroll for another fixture overwrites what an earlier caller still refers to.
    static CapsTest *scrolled_in = nullptr;
    static ListScrolls seen;
    if (scrolled_in != &t) {
        seen = scroll_a_list(t);
        scrolled_in = &t;
    }
    return seen;
}

// The flag is a template argument because a Probe is a plain function pointer that can carry no
// data. Each flag thus yields a function of its own.
template <bool ListScrolls::*seen> Failure list_scrolling(CapsTest &t) {
    if (!(list_scrolls(t).*seen))
        return std::string("the list did not report it");
    return std::nullopt;
}

// --- the table ---

struct Proof {
    // The kind decides how an answer is judged. Probe runs code and compares; Test needs a named
    // test and an answer other than unsupported; Environment needs the test and may check the
    // session; Library rules out native; Absent demands unsupported.
    enum class Kind { Probe, Test, Environment, Library, Absent };
    Kind kind;
    // Set for the Probe kind alone; the table test calls it there without a null check.
    Probe probe = nullptr;
    // The test of this program, or why.
    std::string_view text;
    // For an environment the test can see: whether the session offers it.
    bool (*offered)() = nullptr;
};

// Done here.
Proof probe(Probe p) {
    return {Proof::Kind::Probe, p, {}};
}
// Driven by that test of this program ("Suite.Name").
Proof test(std::string_view name) {
    // The name is plain text, so renaming a test breaks its row when the table test runs, not when
    // it compiles. Only a view is stored, so pass a literal or something else that outlives the
    // table.
    return {Proof::Kind::Test, nullptr, name};
}
// Answered from what the session offers; that test shows it where it is offered.
Proof environment(std::string_view name, bool (*offered)() = nullptr) {
    return {Proof::Kind::Environment, nullptr, name, offered};
}
// The widget library composes it from other nodes unless the backend answers native.
Proof library(std::string_view where) {
    return {Proof::Kind::Library, nullptr, where};
}
// Nothing on GTK does it.
Proof absent(std::string_view why) {
    return {Proof::Kind::Absent, nullptr, why};
}

// Window managers read positions, levels and attention from X11 windows only.
bool on_x11() {
    // With no default display the result is false too, and the rows that use it then expect
    // unsupported.
    GdkDisplay *display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display);
}

struct Row {
    Cap cap;
    Proof proof;
};

// Built once on first use and shared by both tests. A vector keeps a capability entered twice as
// two rows, which the count below can then report; a map would hide one of them.
const std::vector<Row> &rows() {
    // Probes are only stored here and run later in this order. Of the three list rows,
    // ListViewport therefore does the scrolling, and ListReaderScroll and ListScrollAlign reuse
    // its result.
    static const std::vector<Row> kRows = {
        {Cap::SearchField, test("ControlsTest.DisclosureSearchComboAndColour")},
        {Cap::ComboBox, test("ControlsTest.DisclosureSearchComboAndColour")},
        {Cap::Stepper, test("ControlsTest.StepperShowsItsDecimalsAndClampsTypedValues")},
        {Cap::DateTimePicker, test("ControlsTest.DatePickersReportTheirDatesAndKeepAShownValue")},
        {Cap::ColorPicker, test("ControlsTest.DisclosureSearchComboAndColour")},
        {Cap::PullRefresh, test("ControlsTest.APullPastTheTopOfAScrollerStartsARefreshOnce")},
        {Cap::Pager,
         library("the pager piece turns its pages by keys, drags, scrolls and dots (zox_pieces_gtk_tests)")},
        {Cap::PullRefreshGesture, test("ControlsTest.APullPastTheTopOfAScrollerStartsARefreshOnce")},
        {Cap::DragDrop, test("DragTest.AnInAppDragReachesTheDropWithItsPayloadIntact")},
        {Cap::DragExternalImport, test("DragTest.DropsDeliverThePayloadOrFallBackToTheItems")},
        {Cap::DragExternalExport, test("DragTest.ADragCarriesTheWholeOfferAndTheFirstItemsTypes")},
        {Cap::DragMultipleItems, test("DragTest.DropsDeliverThePayloadOrFallBackToTheItems")},
        {Cap::DragFileReferences, test("DragTest.DropsDeliverThePayloadOrFallBackToTheItems")},
        {Cap::DragDeferredReceipt,
         absent("a representation is its bytes, read whole before the drop is delivered")},
        {Cap::DragFilePromises,
         absent("no file promise protocol is spoken; files travel as a uri-list of existing files")},
        {Cap::DragExternalMove, absent("drops only ever copy: a move proposal is refused")},
        {Cap::ListRecycling, test("ListCoreTest.TheDriverBindsOnlyTheShownRowsWithTheirContent")},
        {Cap::UndoBridge, test("ShellTest.EditItemsFollowTheEditAndUndoStateAndGoToTheCore")},
        {Cap::EditBridge, test("ShellTest.EditItemsFollowTheEditAndUndoStateAndGoToTheCore")},
        {Cap::ListReorder, test("ListTest.ARealDragOfARowMovesItWhereTheGuardAllows")},
        {Cap::NavReorder, test("NavSidebarTest.ARealDragShowsAndReportsWhereTheRowLands")},
        {Cap::ListDelete, absent("lists take no delete gesture or key for a row")},
        {Cap::ListSwipeActions, test("ListTest.ASidewaysTouchpadScrollSlidesARowOverItsActions")},
        {Cap::ListEditing, absent("GTK lists have no editing mode")},
        {Cap::ListItem, test("AppKitTest.AListItemShowsOnlyItsNonEmptyParts")},
        {Cap::Tree, test("TreeTest.TheCoresExpansionIsQuietAndTheUsersIsReported")},
        {Cap::TreeMove, test("TreeTest.ARealDragOfARowReachesTheMoverWithItsSpot")},
        {Cap::TreeSections, test("TreeTest.AGroupRowCannotBeSelected")},
        {Cap::BaselineAlignment, probe(labels_and_fields_have_a_baseline)},
        {Cap::TextRuns, test("LabelTest.RunsBecomeAttributesAndRunsSplittingACharacterAreSkipped")},
        {Cap::TextLinks, test("AppKitTest.AClickOnALabelsLinkReportsItsUrlOnce")},
        {Cap::Lottie, absent("no Lottie player is built")},
        {Cap::NativeSymbols, test("CanvasTest.ButtonSymbolsUseTheThemeOrOurOutline")},
        {Cap::Snapshot, test("CanvasTest.WindowSnapshotsShowTheContentOrTheWholeWindow")},
        {Cap::NavSplit, test("NavHostTest.TheWindowsSplitViewIsItsFirstHosts")},
        {Cap::NavTabs, test("NavHostTest.TabsTakeTheirLabelsFromTheSidebarMenu")},
        {Cap::NavTabsAdaptive, absent("the notebook never turns into a sidebar by the window's size")},
        {Cap::NavRepresent, absent("no navigation host shows its pages in another representation")},
        {Cap::NavContentList, test("NavHostTest.AContentListKeepsItsLimitsAndShowsOnRequest")},
        {Cap::NavHeader, test("NavHostTest.StackedPagesGoBelowTheHeaderOnceThereAreTwo")},
        {Cap::Appearance, probe(a_forced_appearance_reaches_gtk)},
        {Cap::AppMenu, test("ShellTest.MenuBarInEveryWindowFiresActionsAndKeepsEnabledStatePerMenu")},
        {Cap::Dialogs, test("ShellTest.AlertsAnswerTheirButtonIndexAndClosingIsCancelled")},
        {Cap::FileDialogs, test("ShellTest.FileChoosersFilterAndAnswerPaths")},
        {Cap::FolderDialog, test("ShellTest.FileChoosersFilterAndAnswerPaths")},
        {Cap::Animation, test("MotionTest.AFrameFliesOnTheWindowClockAndLandsOnTheCoresFrame")},
        {Cap::Cover, test("CoverTest.AnOverlayHidesThePageTakesTheFocusAndClosesByEscape")},
        {Cap::CoverSheet, test("ControlsTest.SheetCoversAreModalWindowsClosedByEscape")},
        {Cap::StatusBarHidden, absent("a desktop window has no status bar")},
        {Cap::TextEditable, probe(typing_edits_a_text_field)},
        {Cap::TextSelectable, test("LabelTest.SelectionIsReportedInBytesOncePerChangeAndOnceWhenCollapsed")},
        {Cap::LabelSelection, test("LabelTest.SelectionIsReportedInBytesOncePerChangeAndOnceWhenCollapsed")},
        {Cap::TextSpellCheck, probe(spelling_marks_a_misspelt_word)},
        {Cap::MultiWindow, test("ShellTest.WindowsOpenTitleReportAndCloseThroughTheCloseRequest")},
        {Cap::AppBadgeCount, environment("StatusBus.TheCountBadgeAndProgressGoToDocksAsALauncherEntry")},
        {Cap::AppBadgeText, absent("the launcher entry carries only a count")},
        {Cap::AppBadgeDot, absent("the launcher entry carries only a count")},
        {Cap::Toolbar, test("ShellTest.ToolbarItemsReportAndPatchesStaySilent")},
        {Cap::ToolbarSearch, test("ShellTest.EscapeReachesAMenuItemBeforeTheFocusedSearchField")},
        {Cap::Inspector, test("SplitViewTest.AnInspectorPanelShowsAtItsWidthOnTheNamedSide")},
        {Cap::Split, probe(dragging_the_divider_changes_the_share)},
        {Cap::Cursor, test("InputGui.CursorsAreSetOnChangeAndKindZeroRemovesThem")},
        {Cap::FontList, probe(the_font_list_has_sans)},
        {Cap::ReduceMotion, probe(reduced_motion_follows_gtk)},
        {Cap::Announce, absent("GTK 4.8 has no announcements; they are kept, not spoken")},
        {Cap::ImageDecode, test("ImagesTest.DecodeDescribesAndHoldsTheBitmap")},
        {Cap::ImageEncode, test("ImagesTest.EncodeWritesEveryListedFormatAndReportsItsFailures")},
        {Cap::ImageProperties, test("ImagesTest.PropertiesReadResolutionAndExif")},
        {Cap::CanvasBitmap, test("ImagesTest.RenderPaintsOffTheMainThreadAndLandsUnderTheId")},
        {Cap::CanvasPdf, test("PdfTest.PagesKeepTheirSizesAndTheDocumentItsInfo")},
        {Cap::WindowStates, probe(a_window_shows_in_its_state<zox_spec::WindowState::Maximized>)},
        {Cap::WindowFullscreen, probe(a_window_shows_in_its_state<zox_spec::WindowState::Fullscreen>)},
        {Cap::ContentProtection, absent("GTK 4.8 cannot keep a window out of screen captures")},
        {Cap::WindowTabbing, absent("GTK 4.8 has no window tabs")},
        {Cap::DockMenu, environment("StatusBus.TheDockMenuIsTheLauncherEntrysQuicklist")},
        {Cap::WindowGeometry,
         environment("WindowPlaceTest.SecondaryWindowsCascadeFromTheMainWindowAndReportWhereTheyAre",
                     on_x11)},
        {Cap::WindowPosition,
         environment("WindowPlaceTest.TheMainWindowKeepsItsPositionAcrossRunsWhileItIsOnScreen", on_x11)},
        {Cap::WindowLevel, environment("WindowPlaceTest.WindowManagerHintsReachTheXWindow", on_x11)},
        {Cap::WindowAppearance, absent("GTK themes a whole display, never one window")},
        {Cap::RequestAttention, environment("WindowPlaceTest.WindowManagerHintsReachTheXWindow", on_x11)},
        {Cap::FramelessWindow, test("WindowPlaceTest.ChromeStylesFrameTheContent")},
        {Cap::OverlayTitleBar, test("WindowPlaceTest.ChromeStylesFrameTheContent")},
        {Cap::TransparentWindow, test("WindowPlaceTest.ChromeStylesFrameTheContent")},
        {Cap::WindowMaterial, absent("GTK has no blurred window materials")},
        {Cap::DragRegion, test("InputGui.AnEmptyDragRegionTakesThePickAtItsCentre")},
        {Cap::StatusItem, environment("StatusBus.ItemsWaitForAWatcherThenRegisterWithTheirProperties")},
        {Cap::AppProgress, environment("StatusBus.TheCountBadgeAndProgressGoToDocksAsALauncherEntry")},
        {Cap::DockVisibility, absent("no desktop interface shows or hides a program's launcher icon")},
        {Cap::Monitors, test("ShellTest.MonitorsListTheDisplaysWithOnlyTheFirstPrimary")},
        {Cap::DynamicShortcuts,
         absent("launcher shortcuts are written into the desktop entry, never changed while running")},
        {Cap::ListSections, test("ListTest.FloatingHeadersFollowTheSectionAtTheTop")},
        {Cap::ShareActions, probe(a_share_request_shows_a_picker)},
        {Cap::ScrollOffset, test("ScrollViewTest.OffsetsAreReportedOnceEachAndChildrenGoToTheDocument")},
        {Cap::ScrollPhases, test("ScrollViewTest.ARealWheelScrollsAndReportsItsPhases")},
        {Cap::ScrollSnap, test("ScrollViewTest.PagingSnapsAtMostOnePageFromTheStart")},
        {Cap::ScrollZoom,
         absent("a magnification the application sets is drawn, but the user has no gesture to zoom with")},
        {Cap::ScrollKeyboardDismiss, absent("a desktop has no on-screen keyboard to put away")},
        {Cap::PagerProgress, absent("there is no native pager to report its progress")},
        {Cap::ListViewport, probe(list_scrolling<&ListScrolls::viewport>)},
        {Cap::ListReaderScroll, probe(list_scrolling<&ListScrolls::reader_left>)},
        {Cap::DisclosureGroup, test("ControlsTest.DisclosureSearchComboAndColour")},
        {Cap::ListScrollAlign, probe(list_scrolling<&ListScrolls::aligned>)},
        {Cap::Focusable, test("InputGui.AFocusableContainerRoutesDigitsAndArrowsTheShortWay")},
        {Cap::KeyPhases, test("InputGui.HoldingArrowRightGivesDownThenRepeatsThenUp")},
        {Cap::HitSlop, test("InputGui.SlopLetsATwentyPointButtonTakeAClickOutsideItsFrame")},
        {Cap::NavDrawer, absent("no navigation drawer is built")},
        {Cap::FormTrailing, absent("form rows are never laid out as list rows with trailing controls")},
        {Cap::FieldLabel, absent("fields carry no label of their own; forms lay their labels out")},
        {Cap::NavLargeTitle, absent("the header bar has no large title")},
    };
    return kRows;
}

// Searches every test linked into the program, including those a filter leaves out of this run. It
// shows that the test exists, not that it ran or passed.
bool program_has_test(std::string_view name) {
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (std::string(suite.name()) + "." + suite.GetTestInfo(j)->name() == name)
                return true;
    }
    return false;
}

// Used for failure messages only. The switch has no default, so a compiler that warns about
// unhandled enumerators will point here when a level is added.
std::string_view level(Support s) {
    switch (s) {
    case Support::Native:
        return "native";
    case Support::Composed:
        return "composed";
    case Support::Unsupported:
        return "unsupported";
    }
    return "?";
}

// Needs no fixture, as it compares the table with the enum and touches no widget.
TEST(CapabilityTable, EveryCapabilityHasOneRow) {
    std::map<Cap, int> seen;
    for (const Row &r : rows())
        ++seen[r.cap];
    // Walks the capabilities by number, which relies on their values running from 0 to kCapCount -
    // 1 without gaps.
    for (std::size_t i = 0; i < zox_spec::kCapCount; ++i) {
        Cap cap = static_cast<Cap>(i);
        // Indexing the map creates a zero for a capability that has no row, so a missing one reads
        // 0 and a doubled one 2, and both fail under their own name.
        EXPECT_EQ(seen[cap], 1) << cap;
    }
}

// All rows share one fixture and one window, so whatever a probe leaves behind is there for the
// next. The checks are EXPECTs, so one wrong row does not hide the rows after it.
TEST_F(CapsTest, EachAnswerIsWhatItsProofShows) {
    for (const Row &r : rows()) {
        // Adds the capability's name to failures inside this turn of the loop; without it, rows
        // that share a check would look alike.
        SCOPED_TRACE(std::string(zox_spec::cap_name(r.cap)));
        // Asked before the proof runs, so a probe's own changes cannot influence the answer it is
        // compared with.
        const Support answer = toolkit().capability(r.cap);
        const Proof &p = r.proof;
        switch (p.kind) {
        case Proof::Kind::Probe: {
            Failure failure = p.probe(*this);
            // Judged both ways: an unsupported answer needs the probe to fail, and any other needs
            // it to succeed. Composed passes like native, since the probe shows that something
            // works, not how.
            if (answer == Support::Unsupported)
                EXPECT_TRUE(failure) << "the probe sees it work, but the backend answers unsupported";
            else
                EXPECT_FALSE(failure) << "answered " << level(answer) << ", but " << failure.value_or("");
            break;
        }
        case Proof::Kind::Test:
            EXPECT_NE(answer, Support::Unsupported) << "tested by " << p.text << ", but answered unsupported";
            EXPECT_TRUE(program_has_test(p.text)) << "no test " << p.text << " in this program";
            break;
        case Proof::Kind::Environment:
            EXPECT_TRUE(program_has_test(p.text)) << "no test " << p.text << " in this program";
            if (p.offered) {
                // Here the match is exact: native where the session offers it and unsupported
                // where it does not, so a composed answer fails in both cases.
                EXPECT_EQ(answer, p.offered() ? Support::Native : Support::Unsupported)
                    << "answered " << level(answer) << " where the session "
                    << (p.offered() ? "offers it" : "does not offer it");
            }
            break;
        case Proof::Kind::Library:
            // Composed and unsupported both pass. Once the backend answers native, the row needs a
            // probe or a test instead.
            EXPECT_NE(answer, Support::Native) << "a native answer needs a proof on GTK, not " << p.text;
            break;
        case Proof::Kind::Absent:
            // Catches the backend gaining the capability: its answer changes, this row fails, and
            // a real proof has to replace the reason given.
            EXPECT_EQ(answer, Support::Unsupported)
                << "answered " << level(answer) << " with nothing to show it: " << p.text;
            break;
        }
    }
}

} // namespace
} // namespace zox_toolkit_appkit::testing
