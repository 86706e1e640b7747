/*
 * Runs the text area's spell checking against a real GTK text view, from the underline on a
 * misspelled word to the replacement chosen in the context menu. The fixture adds an area with a
 * given text and flag, and its helpers translate words into character offsets and offsets into
 * pointer positions. Tests then act through patches, synthetic keys and clicks, and read back the
 * misspelled words, the underlines, the extra menu and the events. Offsets shift with every edit,
 * so they are looked up again from the current text before each use.
 */
#include "appkit_fixture.h"
#include "locale_vars.h"
#include "text_underline.h"

#include "zox_toolkit_appkit/textarea/textarea.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/spell_checker.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/text_area_spelling.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::NativeView;
using zox_spec::TextAreaPatch;
using Strings = std::vector<std::string>;

class SpellingTest : public AppKitTest {
protected:
    void SetUp() override {
        AppKitTest::SetUp();
        // Checked after the base SetUp, so the skipped test still has a complete fixture to tear
        // down.
        if (!pa::spell_dictionary_exists("en_US"))
            GTEST_SKIP() << "no en_US dictionary installed";
    }

    NativeView add_area(std::string text, bool spelling) {
        zox_spec::TextAreaProps p;
        p.text = std::move(text);
        p.spell_checking = spelling;
        return add("zox.text_area", p, {0, 0, 560, 300});
    }
    static GtkTextView *view_of_area(pa::Widget *area) { return GTK_TEXT_VIEW(pa::text_area_view(area)); }
    static GtkTextBuffer *buffer_of(pa::Widget *area) { return gtk_text_view_get_buffer(view_of_area(area)); }

    // Gives the character offset of the word's first occurrence. std::string finds bytes while
    // GtkTextBuffer counts characters, hence the conversion. A missing word fails the expectation
    // but does not stop the test: npos becomes -1, and the result is then the length of the whole
    // text.
    static int offset_of(pa::Widget *area, std::string_view word) {
        const std::string text = pa::text_area_text(area);
        const auto at = text.find(word);
        EXPECT_NE(at, std::string::npos) << word;
        return int(g_utf8_strlen(text.c_str(), gssize(at)));
    }
    // Where a real pointer would be over the middle of that character, in the view's terms.
    static std::pair<double, double> point_of(pa::Widget *area, int offset) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_offset(buffer_of(area), &at, offset);
        GdkRectangle r;
        // The rectangle is in buffer coordinates, which ignore scrolling and margins, so its
        // centre is converted to widget coordinates before a click can use it.
        gtk_text_view_get_iter_location(view_of_area(area), &at, &r);
        int x = 0, y = 0;
        gtk_text_view_buffer_to_window_coords(view_of_area(area), GTK_TEXT_WINDOW_WIDGET, r.x + r.width / 2,
                                              r.y + r.height / 2, &x, &y);
        return {x, y};
    }
    static void place_cursor(pa::Widget *area, int offset) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_offset(buffer_of(area), &at, offset);
        gtk_text_buffer_place_cursor(buffer_of(area), &at);
    }
    // Reads the extra menu that the text area has set on its view. No menu and a menu without
    // items both give an empty list, so callers compare with Strings{} in either case.
    static Strings menu_labels(pa::Widget *area) {
        Strings out;
        GMenuModel *menu = gtk_text_view_get_extra_menu(view_of_area(area));
        for (int i = 0; menu && i < g_menu_model_get_n_items(menu); ++i) {
            gchar *label = nullptr;
            // Fetching with "s" hands over a newly allocated string, freed below. An item without
            // a label leaves the pointer null, which g_free accepts.
            if (g_menu_model_get_item_attribute(menu, i, G_MENU_ATTRIBUTE_LABEL, "s", &label))
                out.emplace_back(label);
            g_free(label);
        }
        return out;
    }

    // A member is constructed before SetUp runs, so the locale is already set when the first area
    // is made.
    LocaleVars locale_{"en_US.UTF-8"};
};

TEST_F(SpellingTest, MisspelledWordsCarryTheErrorUnderlineWhileTheFlagIsOn) {
    const std::string text = "I recieve flowers from the garden";
    NativeView on = add_area(text, true);
    NativeView off = add_area(text, false);
    pa::Widget *w = widget_of(on);
    EXPECT_EQ(pa::text_area_misspelled(w), Strings{"recieve"});
    // The word starts at character 2, so characters 2 to 8 must be underlined, while the spaces at
    // 1 and 9 on either side must not be.
    const int bad = offset_of(w, "recieve");
    for (int i = bad; i < bad + 7; ++i)
        EXPECT_EQ(underline_at(w, i), PANGO_UNDERLINE_ERROR) << i;
    EXPECT_EQ(underline_at(w, bad - 1), PANGO_UNDERLINE_NONE);
    EXPECT_EQ(underline_at(w, bad + 7), PANGO_UNDERLINE_NONE);
    // The text is plain ASCII, so its byte size can serve as the character count here.
    for (int i = offset_of(w, "garden"); i < int(text.size()); ++i)
        EXPECT_EQ(underline_at(w, i), PANGO_UNDERLINE_NONE) << i;

    pa::Widget *plain = widget_of(off);
    for (int i = 0; i < int(text.size()); ++i)
        EXPECT_EQ(underline_at(plain, i), PANGO_UNDERLINE_NONE) << i;
    EXPECT_EQ(gtk_text_view_get_extra_menu(view_of_area(plain)), nullptr);

    // The flag's patches turn checking off and on again.
    patch(on, "zox.text_area", TextAreaPatch{TextAreaPatch::SpellChecking{false}});
    EXPECT_FALSE(pa::text_area_spell_checked(w));
    EXPECT_EQ(underline_at(w, bad), PANGO_UNDERLINE_NONE);
    patch(off, "zox.text_area", TextAreaPatch{TextAreaPatch::SpellChecking{true}});
    EXPECT_EQ(pa::text_area_misspelled(plain), Strings{"recieve"});
    // A text the application sets is checked as well.
    patch(off, "zox.text_area", TextAreaPatch{TextAreaPatch::Text{"teh garden\nof recieve"}});
    // The words come in text order and across paragraphs; the misspelling from the replaced text
    // is not listed a second time.
    EXPECT_EQ(pa::text_area_misspelled(plain), (Strings{"teh", "recieve"}));
}

TEST_F(SpellingTest, ALocaleWithoutADictionaryLeavesCheckingOff) {
    // Must exist before the area is added, and stays in force until the test ends, when the locals
    // are destroyed in reverse order.
    LocaleVars unknown("xx_YY.UTF-8");
    NativeView v = add_area("I recieve flowers", true);
    EXPECT_TRUE(textarea::spell_checking(widget_of(v))); // the flag is kept
    // The requested flag and the effective state are separate: the flag reads true while no
    // checking takes place.
    EXPECT_FALSE(pa::text_area_spell_checked(widget_of(v)));
    EXPECT_EQ(pa::text_area_misspelled(widget_of(v)), Strings{});
}

// Found by its label in the shown menu.
GtkWidget *find_label(GtkWidget *root, std::string_view text) {
    // The mapped test passes over labels that exist in the widget tree but are not on screen, such
    // as those of a closed menu.
    if (GTK_IS_LABEL(root) && gtk_widget_get_mapped(root) && text == gtk_label_get_text(GTK_LABEL(root)))
        return root;
    // Depth first, in child order, so the first match in the tree wins. A popover is a child of
    // the widget it belongs to, which is why a search from the text view can reach its menu.
    for (GtkWidget *c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget *found = find_label(c, text))
            return found;
    return nullptr;
}

TEST_F(SpellingTest, TheContextMenuOffersReplacementsAndChoosingOneReplacesTheWord) {
    NativeView v = add_area("I recieve flowers from the garden", true);
    pa::Widget *w = widget_of(v);
    GtkWidget *tv = GTK_WIDGET(view_of_area(w));
    pa::testing::Synth synth(window);

    // A right click on a correct word offers nothing.
    auto [gx, gy] = point_of(w, offset_of(w, "garden") + 2);
    synth.click(tv, gx, gy, 3);
    pa::testing::Synth::pump(100);
    EXPECT_EQ(menu_labels(w), Strings{});
    // Closes the menu so that the next click reaches the text instead of dismissing a popover.
    synth.tap("Escape");

    // Nor does one on a misspelled word while the text cannot be edited.
    auto [x, y] = point_of(w, offset_of(w, "recieve") + 3);
    patch(v, "zox.text_area", TextAreaPatch{TextAreaPatch::Editable{false}});
    synth.click(tv, x, y, 3);
    pa::testing::Synth::pump(100);
    EXPECT_EQ(menu_labels(w), Strings{});
    synth.tap("Escape");
    patch(v, "zox.text_area", TextAreaPatch{TextAreaPatch::Editable{true}});

    // The menu key offers them for the word just before the cursor.
    gtk_widget_grab_focus(tv);
    // The word covers 2 to 8, so the cursor at 9 stands right after its last letter, not inside
    // it.
    place_cursor(w, offset_of(w, "recieve") + 7);
    synth.tap("Menu");
    pa::testing::Synth::pump(100);
    const Strings from_key = menu_labels(w);
    synth.tap("Escape");
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_FALSE(from_key.empty());
    EXPECT_EQ(from_key.front(), "receive");

    // The point computed earlier still holds: nothing since then has changed the text or its
    // layout.
    synth.click(tv, x, y, 3);
    pa::testing::Synth::pump(100);
    const Strings offered = menu_labels(w);
    // The item as the shown menu has it, to be chosen with the pointer.
    GtkWidget *item = find_label(tv, "receive");
    if (!item)
        synth.tap("Escape"); // an open menu would keep the keyboard from the tests after
    ASSERT_TRUE(item);
    ASSERT_FALSE(offered.empty());
    EXPECT_LE(offered.size(), 5u);
    EXPECT_EQ(offered.front(), "receive");
    // Drops what the earlier steps produced, so the last event below can come only from the
    // replacement.
    events.clear();
    // The coordinates are relative to the label itself, so half its width and height is its
    // centre.
    synth.click(item, gtk_widget_get_width(item) / 2.0, gtk_widget_get_height(item) / 2.0);
    pa::testing::Synth::pump(100);
    EXPECT_EQ(pa::text_area_text(w), "I receive flowers from the garden");
    EXPECT_EQ(pa::text_area_misspelled(w), Strings{});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().second, (Event{Event::Input{"I receive flowers from the garden"}}));
    EXPECT_TRUE(pa::text_area_can_undo(w)); // the replacement is the user's edit
    pa::text_area_undo(w);
    // Undo brings the misspelled word back, and it must be found again without any further typing.
    EXPECT_EQ(pa::text_area_misspelled(w), Strings{"recieve"});
}

TEST_F(SpellingTest, TypingReChecksOnlyTheParagraphItTouches) {
    NativeView v = add_area("alpha recieve\nsecond paragrap here\nthird teh end", true);
    pa::Widget *w = widget_of(v);
    EXPECT_EQ(pa::text_area_misspelled(w), (Strings{"recieve", "paragrap", "teh"}));
    // Discards the ranges recorded while the initial text was checked; otherwise the first
    // within() would see all three paragraphs.
    pa::text_area_take_checked(w);
    gtk_widget_grab_focus(GTK_WIDGET(view_of_area(w)));
    pa::testing::Synth synth(window);

    // Takes the ranges checked since the last call and requires each to lie inside the given
    // offsets. An empty list fails too, since it would mean that the edit was not checked at all.
    auto within = [&](int first, int last) {
        const auto checked = pa::text_area_take_checked(w);
        EXPECT_FALSE(checked.empty());
        for (auto [a, b] : checked) {
            EXPECT_GE(a, first);
            EXPECT_LE(b, last);
        }
    };
    // Completing a word in the second paragraph.
    place_cursor(w, offset_of(w, "paragrap") + 8);
    synth.tap("h");
    EXPECT_EQ(pa::text_area_text(w), "alpha recieve\nsecond paragraph here\nthird teh end");
    EXPECT_EQ(pa::text_area_misspelled(w), (Strings{"recieve", "teh"}));
    // The second paragraph now runs from 14 to 35, where its newline stands, and "third" starts at
    // 36; hence the minus one.
    within(offset_of(w, "second"), offset_of(w, "third") - 1);

    // Joining the third paragraph to the second runs two words together.
    place_cursor(w, offset_of(w, "third"));
    // At the start of a paragraph BackSpace deletes the newline before it, so "here" and "third"
    // become one unknown word.
    synth.tap("BackSpace");
    EXPECT_EQ(pa::text_area_misspelled(w), (Strings{"recieve", "herethird", "teh"}));
    // The joined paragraph is the last one, so its upper bound is the end of the text: 14 + 21 +
    // 13 = 48 characters.
    within(offset_of(w, "second"), int(g_utf8_strlen(pa::text_area_text(w).c_str(), -1)));

    // A deletion that breaks a word in the first.
    place_cursor(w, offset_of(w, "alpha") + 5);
    synth.tap("BackSpace");
    EXPECT_EQ(pa::text_area_misspelled(w), (Strings{"alph", "recieve", "herethird", "teh"}));
    // With "alpha" cut to "alph" the second paragraph starts at 13, so no checked range may go
    // past 12.
    within(0, offset_of(w, "second") - 1);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
