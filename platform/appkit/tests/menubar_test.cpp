// The window's menu bar on real GTK with the user's input (XTEST): where the
// focus goes when a menu closes, the edit commands on the widget worked in,
// and the about window.
#include "platform/appkit/about.h"
#include "platform/appkit/edit_target.h"
#include "platform/appkit/menubar.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/window.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit::testing {
namespace {

// Returns the whole buffer, less any hidden text. The std::string is copied before g_autofree
// releases GTK's buffer.
std::string text_of(Widget *view) {
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    g_autofree char *text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    return text;
}

// Searches depth first, with the widget itself counted, and returns null when nothing matches.
Widget *first_child_of_type(Widget *w, GType type) {
    if (g_type_is_a(G_OBJECT_TYPE(w), type))
        return w;
    for (Widget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (Widget *found = first_child_of_type(c, type))
            return found;
    return nullptr;
}

// Runs the main loop in 10 ms steps until the condition holds or the time is used up. The
// condition is called at least twice, in the loop and for the result, so it must have no side
// effects.
bool wait_for(const std::function<bool()> &done, int ms = 2000) {
    for (int waited = 0; !done() && waited < ms; waited += 10)
        Synth::pump(10);
    return done();
}

// A window with a bar of one menu (Tools: Nothing, Focus the entry) over a
// text view, an entry, a button and a label.
class MenuBarTest : public GuiTest {
protected:
    // The order matters: the window has to be shown before the Synth is built, since that needs
    // its X surface. The bar is already inside the window when it is attached.
    void SetUp() override {
        GuiTest::SetUp();
        text = gtk_text_view_new();
        entry = gtk_entry_new();
        label = gtk_label_new("Nothing to focus here");
        button = gtk_button_new_with_label("Button");
        // The minimum sizes make sure that the points the tests aim at, such as (200, 30) in the
        // label, lie inside the widget.
        gtk_widget_set_size_request(text, 300, 120);
        gtk_widget_set_size_request(label, 300, 60);
        // The third field of an item names its action and must match a BarAction below: "nothing"
        // counts in `fired`, "to_entry" moves the focus.
        BarEntry tools{BarEntry::Kind::Submenu,
                       "Tools",
                       "",
                       "",
                       std::nullopt,
                       {BarEntry{BarEntry::Kind::Item, "Nothing", "nothing", "", std::nullopt, {}},
                        BarEntry{BarEntry::Kind::Item, "Focus the entry", "to_entry", "", std::nullopt, {}}}};
        bar = menubar_new(
            {tools}, {BarAction{"nothing", true, std::nullopt, [this] { ++fired; }},
                      BarAction{"to_entry", true, std::nullopt, [this] { gtk_widget_grab_focus(entry); }}});
        menubar_set_opening(bar, [this] { ++openings; });
        Widget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        for (Widget *w : {bar, text, entry, button, label})
            gtk_box_append(GTK_BOX(box), w);
        window = show_window(box, 320, 260);
        menubar_attach(window, bar);
        synth.emplace(window);
    }
    void TearDown() override {
        // The Synth keeps a pointer to the window, so it goes before the base class destroys that
        // window.
        synth.reset();
        GuiTest::TearDown();
    }

    Widget *tools_item() { return gtk_widget_get_first_child(bar); }
    // The popover is looked up beneath the bar's item, where it sits in the widget tree although
    // it has a surface of its own.
    Widget *tools_menu() { return first_child_of_type(tools_item(), GTK_TYPE_POPOVER); }
    // An ASSERT leaves only the function it stands in, so after a failure here the calling test
    // goes on.
    void open_tools() {
        synth->click(tools_item(), 10, 8);
        ASSERT_TRUE(wait_for([&] { return gtk_widget_get_visible(tools_menu()); }))
            << "the menu did not open";
    }
    // The menu's row with that title.
    Widget *row(const char *title) {
        std::vector<Widget *> found;
        std::function<void(Widget *)> walk = [&](Widget *w) {
            // GtkModelButton is private to GTK and has no public type macro, so the rows are
            // recognised by their type name.
            if (g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkModelButton") == 0) {
                g_autofree char *t = nullptr;
                g_object_get(w, "text", &t, nullptr);
                if (g_strcmp0(t, title) == 0)
                    found.push_back(w);
            }
            for (Widget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
                walk(c);
        };
        walk(tools_menu());
        // With equal titles the first in tree order wins; null means that the menu has no such
        // row.
        return found.empty() ? nullptr : found[0];
    }

    Widget *window = nullptr, *bar = nullptr, *text = nullptr, *entry = nullptr, *button = nullptr,
           *label = nullptr;
    // Optional because a Synth needs a shown window, which exists only from SetUp on.
    std::optional<Synth> synth;
    int fired = 0, openings = 0;
};

TEST_F(MenuBarTest, AClosingMenuGivesTheKeysBackToTheWidgetTheyWentTo) {
    struct Closing {
        const char *name;
        std::function<void()> close;
        // How often the "Nothing" action must have run once the menu has closed this way.
        int fired;
    };
    const std::vector<Closing> closings{
        {"Escape", [this] { synth->tap("Escape"); }, 0},
        {"choosing an item with Return", [this] { synth->tap("Return"); }, 1},
        {"choosing an item with a click",
         [this] {
             // The row is looked up when the closure runs, by which time the menu is open and can
             // be clicked.
             Widget *nothing = row("Nothing");
             ASSERT_TRUE(nothing);
             synth->click(nothing, 10, 5);
         },
         1},
        {"a click beside the menu", [this] { synth->click(label, 200, 30); }, 0},
    };
    gtk_widget_grab_focus(text);
    // A first key shows that the text view has the keyboard before any menu opens.
    synth->tap("a");
    std::string typed = "a";
    for (const Closing &c : closings) {
        SCOPED_TRACE(c.name);
        fired = 0;
        // `fired` starts again at 0 for each way of closing, but `openings` runs on through the
        // loop, so it is compared with its earlier value.
        int opened = openings;
        open_tools();
        EXPECT_EQ(openings, opened + 1);
        EXPECT_EQ(menubar_working_focus(window), text)
            << "the menu has the focus, the text view is still worked in";
        c.close();
        ASSERT_TRUE(wait_for([&] { return !gtk_widget_get_visible(tools_menu()); }));
        // Hiding the popover need not be the last step of closing, so whatever is still queued
        // gets 50 ms before the count is read.
        Synth::pump(50);
        EXPECT_EQ(fired, c.fired);
        // A real key is the proof: it reaches the text view only if the focus has come back. When
        // all four rounds pass, the text is "abbbb".
        synth->tap("b");
        typed += "b";
        EXPECT_TRUE(wait_for([&] { return text_of(text) == typed; }, 500)) << text_of(text);
        // Going on from the actual text keeps one failed round from failing the rounds after it.
        typed = text_of(text);
    }
}

TEST_F(MenuBarTest, ThePointerOverTheBarLeavesTheKeysWithTheWidgetTheyWentTo) {
    gtk_widget_grab_focus(text);
    synth->tap("a");
    ASSERT_TRUE(wait_for([&] { return text_of(text) == "a"; }));
    // GTK moves the focus to the item under the pointer, with no menu open.
    synth->move_to(tools_item(), 10, 8);
    // The pointer still rests on the bar's item here, so this key shows where the keyboard goes
    // while hovering.
    synth->tap("b");
    EXPECT_TRUE(wait_for([&] { return text_of(text) == "ab"; }, 500)) << "over the bar: " << text_of(text);
    // Leaving the bar is a focus change of its own, so the keys are tried once more afterwards.
    synth->move_to(label, 100, 30);
    Synth::pump(100);
    synth->tap("c");
    EXPECT_TRUE(wait_for([&] { return text_of(text) == "abc"; }, 500))
        << "after leaving it: " << text_of(text);
    // Keeping the keys on the text view must not stop a click from opening the menu.
    open_tools();
    synth->tap("Escape");
    ASSERT_TRUE(wait_for([&] { return !gtk_widget_get_visible(tools_menu()); }));
}

TEST_F(MenuBarTest, AnItemThatMovesTheFocusKeepsItWhereItPutIt) {
    gtk_widget_grab_focus(text);
    open_tools();
    Widget *to_entry = row("Focus the entry");
    ASSERT_TRUE(to_entry);
    // The action grabs the focus for the entry while the menu closes. Handing the keys back to the
    // text view must not undo that, so "z" has to arrive in the entry and leave the text view
    // empty.
    synth->click(to_entry, 10, 5);
    Synth::pump(100);
    synth->tap("z");
    EXPECT_TRUE(
        wait_for([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(entry))) == "z"; }, 500));
    EXPECT_EQ(text_of(text), "");
}

// A new bar's actions reuse the old bar's names: a row without a shortcut of
// its own must not show the one the old bar's shortcuts gave that name.
TEST_F(MenuBarTest, ARowShowsOnlyItsOwnShortcutAfterTheBarIsReplaced) {
    // Builds one File menu from pairs of title and shortcut, naming the actions i0, i1 and so on
    // by position. Two bars made this way share their action names: i0 is first Minimize with
    // Control+M, then Close with no shortcut.
    auto rows = [](std::vector<std::pair<std::string, std::string>> titled) {
        BarEntry menu{BarEntry::Kind::Submenu, "File", "", "", std::nullopt, {}};
        std::vector<BarAction> actions;
        for (std::size_t i = 0; i < titled.size(); ++i) {
            std::string name = "i" + std::to_string(i);
            menu.children.push_back(
                {BarEntry::Kind::Item, titled[i].first, name, titled[i].second, std::nullopt, {}});
            actions.push_back({name, true, std::nullopt, [] {}});
        }
        return std::pair{std::vector<BarEntry>{menu}, actions};
    };
    // Reads the rows as GTK holds them, as title, tab and shortcut. The tab is there even when the
    // shortcut is empty.
    auto shown = [](Widget *bar) {
        std::vector<std::string> out;
        std::function<void(Widget *)> walk = [&](Widget *w) {
            if (g_strcmp0(G_OBJECT_TYPE_NAME(w), "GtkModelButton") == 0) {
                g_autofree char *t = nullptr;
                g_autofree char *accel = nullptr;
                g_object_get(w, "text", &t, "accel", &accel, nullptr);
                out.push_back(std::string(t ? t : "") + "\t" + (accel ? accel : ""));
            }
            for (Widget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
                walk(c);
        };
        walk(bar);
        return out;
    };
    auto [first, first_actions] = rows({{"Minimize", "<Control>m"}, {"Close", "<Control>w"}});
    Widget *old_bar = menubar_new(first, first_actions);
    gtk_box_prepend(GTK_BOX(gtk_widget_get_parent(bar)), old_bar);
    menubar_attach(window, old_bar);
    Synth::pump(20);
    auto [second, second_actions] = rows({{"Close", ""}, {"Close document", "<Control>w"}});
    Widget *new_bar = menubar_new(second, second_actions);
    // Once removed, the old bar has no parent and may be gone, so the box for the new one is found
    // through the fixture's `bar`.
    gtk_box_remove(GTK_BOX(gtk_widget_get_parent(old_bar)), old_bar);
    gtk_box_prepend(GTK_BOX(gtk_widget_get_parent(bar)), new_bar);
    menubar_attach(window, new_bar);
    Synth::pump(20);
    EXPECT_EQ(shown(new_bar), (std::vector<std::string>{"Close\t", "Close document\t<Control>w"}));
    // The same rows as the window reports them: here a row without a shortcut has no tab, unlike
    // in `shown`.
    EXPECT_EQ(menubar_rows(window, 0), (std::vector<std::string>{"Close", "Close document\t<Control>w"}));
}

// The commands on GTK's own text widgets, answered from their state.
TEST_F(MenuBarTest, EditCommandsFollowTheFocusedTextWidgetsSelectionAndEditability) {
    using C = EditCommand;
    struct Case {
        const char *name;
        std::function<Widget *()> focus;      // set up and return the widget to focus
        std::optional<std::vector<bool>> can; // cut, copy, paste, select all; none: no editing widget
    };
    // The selection is set after the focus is grabbed, because a GTK entry may select all its text
    // on gaining focus and would replace the region. Equal `from` and `to` only place the cursor.
    auto entry_with = [this](const char *s, int from, int to, bool shown = true) {
        gtk_editable_set_text(GTK_EDITABLE(entry), s);
        gtk_entry_set_visibility(GTK_ENTRY(entry), shown);
        gtk_widget_grab_focus(entry);
        gtk_editable_select_region(GTK_EDITABLE(entry), from, to);
        return entry;
    };
    // Cut needs a selection and editable text, copy a selection, paste editable text, and select
    // all some text to select. A password refuses cut and copy even with a selection, because its
    // characters are hidden.
    const std::vector<Case> cases{
        {"an entry with a selection", [&] { return entry_with("hello", 0, 2); },
         std::vector{true, true, true, true}},
        {"an entry without one", [&] { return entry_with("hello", 3, 3); },
         std::vector{false, false, true, true}},
        {"an empty entry", [&] { return entry_with("", 0, 0); }, std::vector{false, false, true, false}},
        {"a password", [&] { return entry_with("secret", 0, 3, false); },
         std::vector{false, false, true, true}},
        {"a read-only text view with a selection",
         [&] {
             gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), "some words", -1);
             // The text view stays read-only from here on; the steps after this case use only the
             // entry and the button.
             gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
             gtk_widget_grab_focus(text);
             GtkTextBuffer *b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text));
             GtkTextIter s, e;
             gtk_text_buffer_get_iter_at_offset(b, &s, 0);
             gtk_text_buffer_get_iter_at_offset(b, &e, 4);
             gtk_text_buffer_select_range(b, &s, &e);
             return text;
         },
         std::vector{false, true, false, true}},
        {"a button",
         [&] {
             gtk_widget_grab_focus(button);
             return button;
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.focus();
        Synth::pump(20);
        std::optional<std::vector<bool>> got;
        // An empty answer means that no editing widget has the focus, which is different from four
        // times false. It is checked first because the answers are dereferenced below.
        if (focus_can_edit(window, C::Cut))
            got = std::vector<bool>{*focus_can_edit(window, C::Cut), *focus_can_edit(window, C::Copy),
                                    *focus_can_edit(window, C::Paste), *focus_can_edit(window, C::SelectAll)};
        EXPECT_EQ(got, c.can);
    }
    // Cut and paste act on the entry through its own clipboard actions.
    entry_with("hello", 0, 2);
    // Cutting the first two characters of "hello" puts "he" on the clipboard and leaves "llo".
    ASSERT_TRUE(focus_edit(window, C::Cut));
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(entry)), "llo");
    // Position -1 is the end. With the cursor left at 0 the paste would give "hello" again and not
    // show where it went.
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    ASSERT_TRUE(focus_edit(window, C::Paste));
    // The clipboard is read asynchronously, so the pasted text may need some turns of the main
    // loop; the cut shows at once.
    EXPECT_TRUE(wait_for([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(entry))) == "llohe"; }))
        << gtk_editable_get_text(GTK_EDITABLE(entry));
    gtk_widget_grab_focus(button);
    EXPECT_FALSE(focus_edit(window, C::Cut)) << "no editing widget takes it";
}

TEST_F(MenuBarTest, AWidgetsOwnTargetServesTheFocusInsideItAndTellsTheWatchWhenItChanges) {
    Widget *own = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    Widget *inner = gtk_button_new_with_label("inside");
    gtk_box_append(GTK_BOX(own), inner);
    gtk_box_append(GTK_BOX(gtk_widget_get_parent(label)), own);
    bool can_cut = false;
    std::vector<EditCommand> ran;
    // The first function answers whether a command is possible, the second carries it out.
    edit_target_set(own, {[&](EditCommand c) { return c == EditCommand::Cut && can_cut; },
                          [&](EditCommand c) { ran.push_back(c); }});
    int changes = 0;
    edit_watch(window, [&] { ++changes; });

    // The focus goes to the button inside, not to `own`, so the target has to be found through the
    // focused widget's ancestors.
    gtk_widget_grab_focus(inner);
    EXPECT_GE(changes, 1) << "a focus move tells the watch";
    EXPECT_EQ(focus_can_edit(window, EditCommand::Cut), std::optional<bool>(false));
    // Changing the state alone tells nobody; edit_target_changed is what calls the watch, exactly
    // once.
    can_cut = true;
    int before = changes;
    edit_target_changed(own);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(focus_can_edit(window, EditCommand::Cut), std::optional<bool>(true));
    // The first function says no to Copy, yet the command is run: the result of focus_edit tells
    // that a target took it, not that the target had called it possible.
    EXPECT_TRUE(focus_edit(window, EditCommand::Copy));
    EXPECT_EQ(ran, std::vector<EditCommand>{EditCommand::Copy});

    // An entry's selection moving tells the watch too; the other target's news no longer counts.
    gtk_editable_set_text(GTK_EDITABLE(entry), "hello");
    gtk_widget_grab_focus(entry);
    // The count is taken after the focus move, which calls the watch itself, so that only the
    // selection change is measured.
    before = changes;
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, 3);
    EXPECT_GT(changes, before);
    before = changes;
    // The focus is now in the entry, outside `own`, so this must leave the count as it is.
    edit_target_changed(own);
    EXPECT_EQ(changes, before);
}

TEST_F(MenuBarTest, AboutShowsTheNameAndVersionOnceForItsWindow) {
    Widget *about = about_show(window, {"About Notes", "Notes", "0.1.1"});
    ASSERT_TRUE(about);
    EXPECT_TRUE(wait_for([&] { return gtk_widget_get_mapped(about); }));
    EXPECT_EQ(about_name(about), "Notes");
    EXPECT_EQ(about_version(about), "0.1.1");
    // It opens to be read: no label's text selected.
    std::function<int(GtkWidget *)> selected = [&](GtkWidget *w) {
        // Counts the labels with a non-empty selection. The type check comes first because other
        // widgets must not be passed to the label call. A selectable label can have its text
        // selected merely by gaining the focus as the window opens.
        int n = GTK_IS_LABEL(w) && gtk_label_get_selection_bounds(GTK_LABEL(w), nullptr, nullptr);
        for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
            n += selected(c);
        return n;
    };
    EXPECT_EQ(selected(about), 0);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(about)), "About Notes");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(about)), GTK_WINDOW(window));
    EXPECT_EQ(about_show(window, {"About Notes", "Notes", "0.1.1"}), about)
        << "brought forward, not a second";
    // After the window is destroyed, the next call must build another and not return the old
    // pointer. The empty version shows that its contents are new; comparing addresses would prove
    // nothing, as memory can be reused.
    gtk_window_destroy(GTK_WINDOW(about));
    Synth::pump(20);
    Widget *again = about_show(window, {"About Notes", "Notes", ""});
    EXPECT_EQ(about_version(again), "");
    // The about window comes from about_show and not show_window, so the test destroys it itself.
    gtk_window_destroy(GTK_WINDOW(again));
}

} // namespace
} // namespace platform::appkit::testing
