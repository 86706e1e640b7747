#pragma once
// The native controls of our AppKit stand-in. Setters never report: callers
// that patch a control hold a Quiet for it, since GTK's setters emit the
// signals a user's change emits.
#include "platform/appkit/flipped.h"
#include "platform/appkit/text.h"
#include "platform/appkit/widget.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

// --- Buttons: a title, an optional icon before it (or alone) ---
Widget *button_new();
bool is_button(Widget *w);
void button_set_title(Widget *button, std::string_view title);
std::string button_title(Widget *button);
// An icon by theme name at a pixel size (width, height); none removes it.
// `icon_only` hides the title.
void button_set_icon(Widget *button, std::optional<std::string> icon_name, int width, int height,
                     bool icon_only);
bool button_has_icon(Widget *button);
bool button_title_shown(Widget *button);
void button_set_flat(Widget *button, bool flat);
// The selected look of a push-on/push-off button.
void button_set_checked(Widget *button, bool checked);
bool button_checked(Widget *button);
// Emits "clicked" as a user's click does.
void button_click(Widget *button);

// --- Toggles ---
Widget *switch_new();
bool is_switch(Widget *w);
Widget *check_new();
bool is_check(Widget *w);
void toggle_set_on(Widget *toggle, bool on);
bool toggle_on(Widget *toggle);

// --- Slider ---
Widget *slider_new(double value, double min, double max);
bool is_slider(Widget *w);
void slider_set_value(Widget *slider, double value);
double slider_value(Widget *slider);
// Reported when a drag or key press that changed the value ends.
void slider_on_settled(Widget *slider, std::function<void()> handler);

// --- Single-line text ---
Widget *entry_new();
bool is_entry(Widget *w);
void entry_set_text(Widget *entry, std::string_view text);
std::string entry_text(Widget *entry);
void entry_set_placeholder(Widget *entry, std::string_view text);
std::string entry_placeholder(Widget *entry);
void entry_set_secure(Widget *entry, bool secure);
bool entry_secure(Widget *entry);
void entry_set_editable(Widget *entry, bool editable);
bool entry_editable(Widget *entry);
// 0 free form, else GtkInputPurpose values by name below.
enum class Purpose { FreeForm, Name, Email, Url, Phone, Password, Pin };
void entry_set_purpose(Widget *entry, Purpose purpose);
Purpose entry_purpose(Widget *entry);
// Character offsets.
void entry_select(Widget *entry, int start, int end);
std::optional<std::pair<int, int>> entry_selection(Widget *entry);
// Whether the field holds the keyboard focus (a user is editing it).
bool entry_editing(Widget *entry);
// xalign 0 start, 0.5 centre, 1 end: GTK mirrors it in right-to-left fields.
void entry_set_alignment(Widget *entry, float xalign);
float entry_alignment(Widget *entry);
// Word completion and spell hints of the input method.
void entry_set_completion(Widget *entry, bool completion);
bool entry_completion(Widget *entry);
// Focus entering (true) or leaving (false) the widget or its inner text.
void on_focus_change(Widget *w, std::function<void(bool)> handler);

// --- Progress: a bar, or a spinner when indeterminate, in one view ---
Widget *progress_new();
bool is_progress(Widget *w);
void progress_set_fraction(Widget *progress, std::optional<double> fraction);
std::optional<double> progress_fraction(Widget *progress); // none while spinning
void progress_set_spinning(Widget *progress, bool spinning);
bool progress_spinning(Widget *progress);
// The large spinner (32 × 32); otherwise the regular one.
void progress_set_large(Widget *progress, bool large);
bool progress_large(Widget *progress);

// --- Stepper: one spin button ---
Widget *spin_new(double value, double min, double max, double step, unsigned decimals);
bool is_spin(Widget *w);
void spin_set_value(Widget *spin, double value);
double spin_value(Widget *spin);
std::pair<double, double> spin_range(Widget *spin);
std::string spin_text(Widget *spin);
// Types the text and commits it, as a user's typing and Return do.
void spin_type(Widget *spin, std::string_view text);

// --- Calendar ---
Widget *calendar_new();
bool is_calendar(Widget *w);
void calendar_set_date(Widget *calendar, int year, int month, int day);
void calendar_date(Widget *calendar, int &year, int &month, int &day);

// --- Colour well ---
Widget *color_button_new(bool alpha, std::string_view title);
bool is_color_button(Widget *w);
void color_button_set(Widget *button, const Rgba &color);
Rgba color_button_get(Widget *button);

// --- Search field and combo box ---
Widget *search_new();
bool is_search(Widget *w);
void search_set_placeholder(Widget *search, std::string_view text);
Widget *combo_new();
bool is_combo(Widget *w);
void combo_set_items(Widget *combo, const std::vector<std::string> &items);
std::vector<std::string> combo_items(Widget *combo);
// The combo's entry (its text, placeholder and changes).
Widget *combo_entry(Widget *combo);
void combo_select(Widget *combo, int index);
int combo_selected(Widget *combo);

// --- Multi-line text in a scrolled window ---
Widget *text_area_new();
bool is_text_area(Widget *w);
Widget *text_area_view(Widget *area);
void *text_area_buffer(Widget *area);
void text_area_set_text(Widget *area, std::string_view text, bool undoable);
std::string text_area_text(Widget *area);
void text_area_set_editable(Widget *area, bool editable);
bool text_area_editable(Widget *area);
void text_area_set_font(Widget *area, const FontDesc &font);
// A hint shown while the text is empty.
void text_area_set_placeholder(Widget *area, std::string_view text);
bool text_area_placeholder_shown(Widget *area);
void text_area_show_placeholder(Widget *area, bool shown);
bool text_area_can_undo(Widget *area);
void text_area_undo(Widget *area);
// Inserts at the cursor as typing does.
void text_area_type(Widget *area, std::string_view text);
// Return (and Shift-Return) as the key controller sees them; true when taken.
void text_area_on_return(Widget *area, std::function<bool(bool shift)> handler);
bool text_area_press_return(Widget *area, bool shift);

// --- Picker ---
// A menu button over a menu sectioned at the separators; choosing item i calls back.
Widget *menu_picker_new(const std::vector<std::string> &items, const std::vector<std::size_t> &separators,
                        std::optional<std::size_t> selected, std::function<void(std::size_t)> chosen);
bool is_menu_picker(Widget *w);
void menu_picker_set_items(Widget *picker, const std::vector<std::string> &items,
                           const std::vector<std::size_t> &separators);
void menu_picker_select(Widget *picker, std::optional<std::size_t> index);
std::optional<std::size_t> menu_picker_selected(Widget *picker);
// The title the button shows (the chosen item's).
std::string menu_picker_title(Widget *picker);
std::size_t menu_picker_count(Widget *picker);
// The menu as sections of item titles.
std::vector<std::vector<std::string>> menu_picker_sections(Widget *picker);
// Activates item i as a user's choice does.
void menu_picker_choose(Widget *picker, std::size_t index);
// A vertical box of grouped check buttons (radio) or a linked row of grouped
// toggle buttons (segmented); each choice calls back with its position.
Widget *choice_group_new(bool segmented);
bool is_choice_group(Widget *w);
void choice_group_set_items(Widget *group, const std::vector<std::string> &items,
                            std::function<void(std::size_t)> chosen);
std::vector<Widget *> choice_group_buttons(Widget *group);
std::string button_label(Widget *choice);
void choice_group_select(Widget *group, std::optional<std::size_t> index);
std::optional<std::size_t> choice_group_selected(Widget *group);

// --- Disclosure: a toggle button and a clickable title ---
Widget *disclosure_new(bool triangle, std::function<void()> clicked);
bool is_disclosure(Widget *w);
void disclosure_set_title(Widget *d, std::string_view title);
std::string disclosure_title(Widget *d);
void disclosure_set_expanded(Widget *d, bool expanded);
bool disclosure_expanded(Widget *d);
Widget *disclosure_button(Widget *d);
Widget *disclosure_label(Widget *d);
// A click on the title, as the user's.
void disclosure_click_title(Widget *d);

// --- Rows of widgets ---
Widget *row_new(int spacing);
bool is_row(Widget *w);
void row_append(Widget *row, Widget *child);
std::vector<Widget *> row_children(Widget *row);

// The height of the text wrapped at a width (no limit: -1), and its line count.
struct TextBlock {
    double height = 0;
    int lines = 0;
};
TextBlock text_block(const FontDesc &font, std::string_view text, double width);
// The advance width of one line of the text.
double text_advance(const FontDesc &font, std::string_view text);

// --- Scrolled content ---
Widget *scroller_new();
bool is_scroller(Widget *w);
// GTK's adjustment never goes below 0: a pull past the top edge arrives as
// the top "edge-overshot", and the offset as the vertical value.
void scroller_on_pull(Widget *scroller, std::function<void()> top_overshot,
                      std::function<void(double)> offset);
void scroller_set_offset(Widget *scroller, double y);
// A pull past the top as the user's.
void scroller_overshoot_top(Widget *scroller);

// --- Separator ---
Widget *separator_new(bool vertical = false);
bool separator_vertical(Widget *separator);

} // namespace platform::appkit
