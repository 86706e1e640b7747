/*
 * Keeps the error underline of a text view in step with its text and offers replacements in the
 * view's context menu. A Spelling, made by install when the first checker is set, hangs on the
 * view and is shared by the signal handlers. Buffer changes pass through on_inserted or on_deleted
 * to check, which widens the changed range to separators and tags the misspelled words afresh. A
 * secondary press or a menu key leads to fill_menu, which remembers one word, and on_replace swaps
 * that word only if it still stands there. The tag itself is the record that text_area_misspelled
 * reads back.
 */
#include "platform/appkit/text_area_spelling.h"

#include "platform/appkit/controls.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <string_view>

namespace platform::appkit {

namespace {

constexpr const char *kStateKey = "zox-spelling";
constexpr const char *kTagName = "zox-misspelled";
// A longer list pushes the edit items out of reach.
constexpr std::size_t kMostSuggestions = 5;
constexpr std::size_t kCheckedKept = 16;

// Lives on the text view; it holds the buffer so that its handlers can be
// taken off whichever of the two goes first.
struct Spelling {
    // Null means checking is off: the Spelling and its handlers stay in place, and check and
    // fill_menu return early.
    std::shared_ptr<const SpellChecker> checker;
    GtkTextView *view = nullptr;
    GtkTextBuffer *buffer = nullptr;
    // Belongs to the buffer's tag table, so the destructor does not release it.
    GtkTextTag *tag = nullptr;
    GMenu *menu = nullptr;
    GSimpleAction *replace = nullptr;
    // The word the menu was filled for, and where it stood.
    GtkTextMark *word_start = nullptr;
    // Both marks are created together for the first misspelled word and moved for later ones, so
    // testing word_start alone is enough.
    GtkTextMark *word_end = nullptr;
    // Empty while there is nothing to replace; on_replace then does nothing.
    std::string word;
    // The latest stretches checked, for tests; a few are enough to see one edit's.
    std::vector<std::pair<int, int>> checked;

    ~Spelling() {
        // The buffer and the action may live on through references held elsewhere, so the handlers
        // carrying this pointer come off before the references are dropped.
        g_signal_handlers_disconnect_by_data(buffer, this);
        g_signal_handlers_disconnect_by_data(replace, this);
        g_object_unref(replace);
        g_object_unref(menu);
        g_object_unref(buffer);
    }
};

Spelling *spelling_of(GtkWidget *view) {
    return static_cast<Spelling *>(g_object_get_data(G_OBJECT(view), kStateKey));
}

char32_t char_at(const GtkTextIter *it) {
    return char32_t(gtk_text_iter_get_char(it));
}

// Moves a back to just past the nearest separator before it, and b up to the
// nearest one after it: no word crosses those, so checking between them
// finds every word the change could have made or broken.
void widen(const SpellChecker &checker, GtkTextIter *a, GtkTextIter *b) {
    // If only blanks separate, a change at 3..4 in "a helo b" widens to 2..6, which is "helo".
    while (!gtk_text_iter_is_start(a)) {
        GtkTextIter before = *a;
        gtk_text_iter_backward_char(&before);
        if (checker.separates(char_at(&before)))
            break;
        *a = before;
    }
    while (!gtk_text_iter_is_end(b) && !checker.separates(char_at(b)))
        gtk_text_iter_forward_char(b);
}

std::string slice(GtkTextBuffer *buffer, const GtkTextIter *a, const GtkTextIter *b) {
    // Hidden characters stay in (paintables as U+FFFC) so character offsets match the buffer's.
    g_autofree gchar *text = gtk_text_buffer_get_slice(buffer, a, b, TRUE);
    return text;
}

void check(Spelling &s, GtkTextIter a, GtkTextIter b) {
    if (!s.checker)
        return;
    widen(*s.checker, &a, &b);
    // All underlines in the stretch go first, so a word that has become right loses its own. Tag
    // changes move no text, so a and b stay valid.
    gtk_text_buffer_remove_tag(s.buffer, s.tag, &a, &b);
    const int first = gtk_text_iter_get_offset(&a);
    if (s.checked.size() == kCheckedKept)
        s.checked.erase(s.checked.begin());
    s.checked.emplace_back(first, gtk_text_iter_get_offset(&b));
    const std::string text = slice(s.buffer, &a, &b);
    GtkTextIter at = a;
    int at_offset = first;
    for (const SpellWord &w : s.checker->misspelled(text)) {
        // Word positions count from the start of the stretch, while the iterator moves on from the
        // last word's end. With first at 10, a word at 3 with 4 characters is tagged 13..17; the
        // next one at 9 then needs 10 + 9 - 17 = 2 steps.
        gtk_text_iter_forward_chars(&at, first + int(w.first_char) - at_offset);
        GtkTextIter end = at;
        gtk_text_iter_forward_chars(&end, int(w.chars));
        gtk_text_buffer_apply_tag(s.buffer, s.tag, &at, &end);
        at = end;
        at_offset = first + int(w.first_char + w.chars);
    }
}

void check_all(Spelling &s) {
    GtkTextIter a, b;
    gtk_text_buffer_get_bounds(s.buffer, &a, &b);
    check(s, a, b);
}

void on_inserted(GtkTextBuffer *, GtkTextIter *end, gchar *text, gint length, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        auto &s = *static_cast<Spelling *>(data);
        GtkTextIter start = *end;
        // The length is in bytes but iterators step by characters: after inserting "né", 3 bytes
        // long, the start lies 2 steps back.
        gtk_text_iter_backward_chars(&start, int(g_utf8_strlen(text, length)));
        check(s, start, *end);
    });
}

void on_deleted(GtkTextBuffer *, GtkTextIter *start, GtkTextIter *end, gpointer data) {
    // Both iterators now stand at the gap, so the range is empty until check widens it: deleting
    // the blank of "foo bar" gives 3..3, which becomes 0..6 and checks "foobar".
    zox_process::ffi_guard::contain([&] { check(*static_cast<Spelling *>(data), *start, *end); });
}

void clear_menu(Spelling &s) {
    g_menu_remove_all(s.menu);
    s.word.clear();
}

// Fills the menu for the word at `at`: its replacements when it is misspelled,
// nothing otherwise. `or_before` takes a word that ends there too (the cursor
// just after a word).
void fill_menu(Spelling &s, const GtkTextIter &at, bool or_before) {
    // Done before any return, so suggestions for an earlier word cannot stay on offer at a new
    // place.
    clear_menu(s);
    if (!s.checker || !gtk_text_view_get_editable(s.view))
        return;
    GtkTextIter a = at, b = at;
    widen(*s.checker, &a, &b);
    const std::string text = slice(s.buffer, &a, &b);
    // A character offset within the stretch, the same unit as first_char and chars; begin and end
    // index the bytes of the text instead.
    const std::size_t offset = std::size_t(gtk_text_iter_get_offset(&at) - gtk_text_iter_get_offset(&a));
    for (const SpellWord &w : s.checker->words(text)) {
        // For a word at 0 with 4 characters, offsets 0 to 3 match, and offset 4 matches only with
        // or_before.
        const bool holds = w.first_char <= offset && (offset < w.first_char + w.chars ||
                                                      (or_before && offset == w.first_char + w.chars));
        if (!holds)
            continue;
        const std::string_view word = std::string_view(text).substr(w.begin, w.end - w.begin);
        if (s.checker->known(word))
            return;
        GtkTextIter start = a;
        gtk_text_iter_forward_chars(&start, int(w.first_char));
        GtkTextIter end = start;
        gtk_text_iter_forward_chars(&end, int(w.chars));
        if (!s.word_start) {
            // The start mark keeps to the left of text inserted at it and the end mark to the
            // right, so typing at either edge falls between them and on_replace sees a different
            // word. Edits elsewhere merely carry the marks along.
            s.word_start = gtk_text_buffer_create_mark(s.buffer, nullptr, &start, TRUE);
            s.word_end = gtk_text_buffer_create_mark(s.buffer, nullptr, &end, FALSE);
        } else {
            gtk_text_buffer_move_mark(s.buffer, s.word_start, &start);
            gtk_text_buffer_move_mark(s.buffer, s.word_end, &end);
        }
        s.word = std::string(word);
        for (const std::string &suggestion : s.checker->suggestions(word, kMostSuggestions)) {
            g_autoptr(GMenuItem) item = g_menu_item_new(suggestion.c_str(), nullptr);
            // The name must match the action group and the action set up in install; the
            // suggestion travels as the string parameter that on_replace reads.
            g_menu_item_set_action_and_target_value(item, "zox-spelling.replace",
                                                    g_variant_new_string(suggestion.c_str()));
            g_menu_append_item(s.menu, item);
        }
        return;
    }
}

void on_replace(GSimpleAction *, GVariant *parameter, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        auto &s = *static_cast<Spelling *>(data);
        if (!parameter || s.word.empty() || !s.word_start)
            return;
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_mark(s.buffer, &a, s.word_start);
        gtk_text_buffer_get_iter_at_mark(s.buffer, &b, s.word_end);
        // The text moved on since the menu was filled: the word is no longer there to replace.
        if (slice(s.buffer, &a, &b) != s.word)
            return;
        const gchar *replacement = g_variant_get_string(parameter, nullptr);
        const gboolean editable = gtk_text_view_get_editable(s.view);
        // Grouping the deletion and the insertion makes them one step for undo.
        gtk_text_buffer_begin_user_action(s.buffer);
        // The deletion leaves the first iterator at the gap, where the replacement goes.
        // on_deleted and on_inserted run inside these calls, so the underline is renewed without a
        // check here.
        if (gtk_text_buffer_delete_interactive(s.buffer, &a, &b, editable))
            gtk_text_buffer_insert_interactive(s.buffer, &a, replacement, -1, editable);
        gtk_text_buffer_end_user_action(s.buffer);
        clear_menu(s);
    });
}

void on_secondary_press(GtkGestureClick *, int, double x, double y, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        auto &s = *static_cast<Spelling *>(data);
        int bx = 0, by = 0;
        // The press arrives in widget coordinates, while the lookup below needs buffer
        // coordinates, which take scrolling into account.
        gtk_text_view_window_to_buffer_coords(s.view, GTK_TEXT_WINDOW_WIDGET, int(x), int(y), &bx, &by);
        GtkTextIter at;
        gtk_text_view_get_iter_at_location(s.view, &at, bx, by);
        fill_menu(s, at, false);
    });
}

gboolean on_key(GtkEventControllerKey *, guint keyval, guint, GdkModifierType mods, gpointer data) {
    // The keys that open the context menu: it then shows for the word at the cursor.
    const bool menu_key = keyval == GDK_KEY_Menu || (keyval == GDK_KEY_F10 && (mods & GDK_SHIFT_MASK));
    if (menu_key)
        zox_process::ffi_guard::contain([&] {
            auto &s = *static_cast<Spelling *>(data);
            GtkTextIter at;
            gtk_text_buffer_get_iter_at_mark(s.buffer, &at, gtk_text_buffer_get_insert(s.buffer));
            fill_menu(s, at, true);
        });
    // Left unhandled so that the key goes on to the view, which opens the menu just filled.
    return FALSE;
}

Spelling &install(GtkTextView *view) {
    auto *s = new Spelling;
    s->view = view;
    s->buffer = GTK_TEXT_BUFFER(g_object_ref(gtk_text_view_get_buffer(view)));
    GtkTextTagTable *table = gtk_text_buffer_get_tag_table(s->buffer);
    // Tag names are unique within a table, so one that is already there is reused rather than
    // created again.
    s->tag = gtk_text_tag_table_lookup(table, kTagName);
    if (!s->tag)
        s->tag = gtk_text_buffer_create_tag(s->buffer, kTagName, "underline", PANGO_UNDERLINE_ERROR, nullptr);
    s->menu = g_menu_new();
    s->replace = g_simple_action_new("replace", G_VARIANT_TYPE_STRING);
    g_signal_connect(s->replace, "activate", G_CALLBACK(on_replace), s);
    g_autoptr(GSimpleActionGroup) group = g_simple_action_group_new();
    g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(s->replace));
    gtk_widget_insert_action_group(GTK_WIDGET(view), "zox-spelling", G_ACTION_GROUP(group));
    // After GTK's own handlers, when the text has changed and the iterators point past it.
    g_signal_connect_after(s->buffer, "insert-text", G_CALLBACK(on_inserted), s);
    g_signal_connect_after(s->buffer, "delete-range", G_CALLBACK(on_deleted), s);
    // Ahead of the view's own press, which opens the menu.
    GtkGesture *click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_SECONDARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
    g_signal_connect(click, "pressed", G_CALLBACK(on_secondary_press), s);
    gtk_widget_add_controller(GTK_WIDGET(view), GTK_EVENT_CONTROLLER(click));
    GtkEventController *keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), s);
    gtk_widget_add_controller(GTK_WIDGET(view), keys);
    g_object_set_data_full(G_OBJECT(view), kStateKey, s,
                           [](gpointer p) { delete static_cast<Spelling *>(p); });
    return *s;
}

} // namespace

void text_area_set_spell_checker(Widget *area, std::shared_ptr<const SpellChecker> checker) {
    g_return_if_fail(is_text_area(area));
    GtkWidget *view = text_area_view(area);
    Spelling *s = spelling_of(view);
    if (!s) {
        if (!checker)
            return;
        s = &install(GTK_TEXT_VIEW(view));
    }
    if (s->checker == checker)
        return;
    // Stored before check_all, since check reads the checker from the Spelling.
    s->checker = std::move(checker);
    clear_menu(*s);
    if (s->checker) {
        gtk_text_view_set_extra_menu(s->view, G_MENU_MODEL(s->menu));
        check_all(*s);
    } else {
        gtk_text_view_set_extra_menu(s->view, nullptr);
        GtkTextIter a, b;
        gtk_text_buffer_get_bounds(s->buffer, &a, &b);
        // The handlers stay connected but check now returns early, so the old underlines have to
        // be cleared here.
        gtk_text_buffer_remove_tag(s->buffer, s->tag, &a, &b);
    }
}

bool text_area_spell_checked(Widget *area) {
    g_return_val_if_fail(is_text_area(area), false);
    Spelling *s = spelling_of(text_area_view(area));
    return s && s->checker;
}

std::vector<std::string> text_area_misspelled(Widget *area) {
    g_return_val_if_fail(is_text_area(area), std::vector<std::string>());
    std::vector<std::string> out;
    Spelling *s = spelling_of(text_area_view(area));
    if (!s)
        return out;
    GtkTextIter at;
    gtk_text_buffer_get_start_iter(s->buffer, &at);
    // The text may begin with an underlined word, and a forward search from its start would miss
    // that toggle.
    if (!gtk_text_iter_starts_tag(&at, s->tag))
        gtk_text_iter_forward_to_tag_toggle(&at, s->tag);
    // Each round goes from a word's start to its end and on to the next start: "helo wrld" with
    // both words underlined gives 0..4, then 5..9. With no toggle left the iterator reaches the
    // end of the text, where no tag starts, and the loop stops.
    while (gtk_text_iter_starts_tag(&at, s->tag)) {
        GtkTextIter end = at;
        gtk_text_iter_forward_to_tag_toggle(&end, s->tag);
        out.push_back(slice(s->buffer, &at, &end));
        at = end;
        gtk_text_iter_forward_to_tag_toggle(&at, s->tag);
    }
    return out;
}

std::vector<std::pair<int, int>> text_area_take_checked(Widget *area) {
    g_return_val_if_fail(is_text_area(area), (std::vector<std::pair<int, int>>()));
    Spelling *s = spelling_of(text_area_view(area));
    // The exchange leaves an empty list behind, so the next call returns only ranges checked in
    // between.
    return s ? std::exchange(s->checked, {}) : std::vector<std::pair<int, int>>{};
}

} // namespace platform::appkit
