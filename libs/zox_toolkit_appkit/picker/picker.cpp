/*
 * Creates, patches and reads back a picker in one of two widget families: a choice group for
 * styles 1 and 2, and a menu picker for other styles. Creation enters the view in the shared
 * target table and in a table of separators kept here. That second table also serves as the test
 * for being a picker, so patching and reading depend on creation having filled it. Choices are
 * emitted as Select events with the item's index.
 */
#include "zox_toolkit_appkit/picker/picker.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/controls.h"

#include <algorithm>

namespace zox_toolkit_appkit::picker {
namespace pa = platform::appkit;

namespace {

// The picker's own table: the separator positions its target keeps.
SideTable<std::vector<std::size_t>> &separators() {
    thread_local SideTable<std::vector<std::size_t>> table = SideTable<std::vector<std::size_t>>::build();
    return table;
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

std::function<void(std::size_t)> chooser(pa::Widget *view) {
    return [view](std::size_t i) { emit_for(view, zox_spec::Event::Select{std::int64_t(i)}); };
}

std::vector<std::string> titles_of(pa::Widget *view) {
    std::vector<std::string> out;
    for (pa::Widget *b : pa::choice_group_buttons(view))
        out.push_back(pa::button_label(b));
    return out;
}

} // namespace

bool is_picker(pa::Widget *view) {
    return separators().contains(key(view));
}

// The props are checked before anything is built, so a mismatch leaves no widget and no table
// entry behind.
pa::Widget *realize_any(const std::any &any, zox_spec::NodeId node) {
    const auto *props = std::any_cast<zox_spec::PickerProps>(&any);
    if (!props)
        return nullptr;
    pa::Widget *view = nullptr;
    if (props->style == 1 || props->style == 2) {
        view = pa::choice_group_new(props->style == 2);
        pa::choice_group_set_items(view, props->items, chooser(view));
        pa::Quiet quiet(view);
        pa::choice_group_select(view, props->selected);
    } else {
        // The callback is bound once the widget exists.
        auto target = std::make_shared<pa::Widget *>(nullptr);
        view = pa::menu_picker_new(props->items, props->separators, props->selected, [target](std::size_t i) {
            emit_for(*target, zox_spec::Event::Select{std::int64_t(i)});
        });
        *target = view;
    }
    tables().targets.insert(key(view), node);
    // Stored even when the list is empty: the entry itself is what makes is_picker true for this
    // view.
    separators().insert(key(view), props->separators);
    set_enabled(view, props->enabled);
    return view;
}

void update_any(pa::Widget *view, const std::any &any) {
    const auto *patch = std::any_cast<zox_spec::PickerPatch>(&any);
    if (!patch || !is_picker(view))
        return;
    // Stays in scope to the end of the function, so it covers whichever change the patch carries.
    pa::Quiet quiet(view);
    if (const auto *s = std::get_if<zox_spec::PickerPatch::Selected>(&patch->change)) {
        if (pa::is_menu_picker(view)) {
            // An index without an item leaves the choice alone.
            if (!s->index || *s->index < pa::menu_picker_count(view))
                pa::menu_picker_select(view, s->index);
        } else {
            pa::choice_group_select(view, s->index);
        }
    } else if (const auto *e = std::get_if<zox_spec::PickerPatch::Enabled>(&patch->change)) {
        set_enabled(view, e->enabled);
    } else if (const auto *items = std::get_if<zox_spec::PickerPatch::Items>(&patch->change)) {
        std::size_t count = items->items.size();
        if (pa::is_menu_picker(view)) {
            // Read before the items are replaced, so the old choice can be kept by position. With
            // choice 4 and three new items it becomes min(4, 2) = 2; with no earlier choice it
            // becomes 0, and an empty list selects nothing.
            std::size_t remembered = pa::menu_picker_selected(view).value_or(0);
            pa::menu_picker_set_items(view, items->items,
                                      separators().get(key(view)).value_or(std::vector<std::size_t>{}));
            pa::menu_picker_select(view,
                                   count ? std::optional(std::min(remembered, count - 1)) : std::nullopt);
        } else {
            // The same keep-and-clamp rule as for the menu, again read before the buttons are
            // replaced.
            std::size_t remembered = pa::choice_group_selected(view).value_or(0);
            pa::choice_group_set_items(view, items->items, nullptr);
            pa::choice_group_select(view,
                                    count ? std::optional(std::min(remembered, count - 1)) : std::nullopt);
        }
    }
}

// A choice group is switched button by button, which is also where read_native looks for its
// state.
void set_enabled(pa::Widget *view, bool enabled) {
    if (pa::is_choice_group(view))
        for (pa::Widget *b : pa::choice_group_buttons(view))
            pa::set_sensitive(b, enabled);
    else
        pa::set_sensitive(view, enabled);
}

std::optional<zox_spec::NativeSnapshot> read_native(pa::Widget *view) {
    if (!is_picker(view))
        return std::nullopt;
    zox_spec::NativeSnapshot s;
    if (pa::is_menu_picker(view)) {
        s.text = pa::menu_picker_title(view);
        s.enabled = pa::is_sensitive(view);
    } else {
        auto titles = titles_of(view);
        // With nothing chosen the text is left as the snapshot's default. The index is used
        // directly on the titles, so both must come from the same set of buttons.
        if (auto i = pa::choice_group_selected(view))
            s.text = titles[*i];
        auto buttons = pa::choice_group_buttons(view);
        // One insensitive button makes the whole group read as disabled; a group without buttons
        // reads as enabled, since all_of is true for an empty range.
        bool all =
            std::all_of(buttons.begin(), buttons.end(), [](pa::Widget *b) { return pa::is_sensitive(b); });
        s.enabled = all;
    }
    return s;
}

} // namespace zox_toolkit_appkit::picker
