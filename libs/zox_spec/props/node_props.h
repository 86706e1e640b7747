#pragma once
// Initial properties of the built-in node kinds, handed type-erased to
// `Toolkit::realize` and recovered with `props_of`.
#include "zox_spec/font/font_spec.h"
#include "zox_spec/font/text_run.h"
#include "zox_spec/ink/ink.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/symbol/icon.h"
#include "zox_spec/symbol/image_source.h"
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

// What a button shows besides its title.
struct ButtonContent {
    std::string title;
    std::optional<Icon> icon;

    friend bool operator==(const ButtonContent &, const ButtonContent &) = default;
};

// How a label lays out its lines.
struct LabelParagraph {
    std::uint8_t alignment = 0;         // 0 start, 1 centre, 2 end, 3 justified
    std::optional<std::uint32_t> lines; // at most this many lines
    double line_spacing = 0.0;
    double letter_spacing = 0.0; // in units of the font's point size
    double line_height = 0.0;    // a multiple of the point size; in use when finite and above 0
    std::uint8_t truncation = 0; // 0 at the end, 1 at the start, 2 in the middle
    bool wraps = true;
    bool selectable = false;

    friend bool operator==(const LabelParagraph &, const LabelParagraph &) = default;
};

struct LabelProps {
    std::string text;
    std::vector<TextRun> runs;
    FontSpec font;
    LabelParagraph paragraph;
    std::optional<Ink> ink = std::nullopt;
    bool secondary = false; // the secondary label colour when no ink is given

    friend bool operator==(const LabelProps &, const LabelProps &) = default;
};

struct ButtonProps {
    std::string title;
    ButtonContent content;
    std::optional<Ink> tint;
    bool enabled = true;
    bool selected = false;
    ButtonStyle style = {};
    bool overlay = false; // the hit area stretched over a composed button's content

    friend bool operator==(const ButtonProps &, const ButtonProps &) = default;
};

struct ProgressProps {
    double fraction = 0.0;
    bool indeterminate = false;
    bool large = false; // the large spinner

    friend bool operator==(const ProgressProps &, const ProgressProps &) = default;
};

struct DividerProps {
    bool vertical = false; // a vertical line instead of a horizontal one

    friend bool operator==(const DividerProps &, const DividerProps &) = default;
};

struct ImageProps {
    std::optional<ImageSource> source;
    std::optional<Ink> tint;

    friend bool operator==(const ImageProps &, const ImageProps &) = default;
};

struct ToggleProps {
    bool on = false;
    bool enabled = true;
    bool checkbox = false; // a check box instead of a switch

    friend bool operator==(const ToggleProps &, const ToggleProps &) = default;
};

struct SliderProps {
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    bool enabled = true;

    friend bool operator==(const SliderProps &, const SliderProps &) = default;
};

struct PickerProps {
    std::vector<std::string> items;
    std::optional<std::size_t> selected;
    bool enabled = true;
    std::vector<std::size_t> separators; // a separator before each of these item positions
    std::uint8_t style = 0;              // 0 pop-up, 1 radio group, 2 segmented

    friend bool operator==(const PickerProps &, const PickerProps &) = default;
};

struct TextFieldProps {
    std::string text;
    std::string placeholder;
    bool enabled = true;
    std::uint8_t alignment = 0; // 0 start, 1 centre, 2 end, 3 justified (shown as start)

    friend bool operator==(const TextFieldProps &, const TextFieldProps &) = default;
};

struct TextAreaProps {
    std::string text;
    bool enabled = true;
    FontSpec font;
    std::string placeholder;
    bool editable = true;
    bool selectable = true;
    bool spell_checking = false;
    bool submit_on_return = false;
    std::uint32_t min_lines = 1;
    std::uint32_t max_lines = 0; // 0: unbounded

    friend bool operator==(const TextAreaProps &, const TextAreaProps &) = default;
};

struct ListItemProps {
    std::string title;
    std::string subtitle;
    std::string detail;
    std::optional<Icon> icon;
    std::optional<Ink> tint; // of the icon
    bool selected = false;

    friend bool operator==(const ListItemProps &, const ListItemProps &) = default;
};

// A sidebar's items as parallel lists; `titles` sets the count and every other
// list may be shorter (a missing entry is absent).
struct NavMenuProps {
    std::optional<std::size_t> selected;
    std::vector<std::string> titles;
    std::vector<std::optional<std::string>> sections; // a title opens a section before the item
    std::vector<std::optional<std::string>> icons;    // image names
    std::vector<std::optional<Ink>> icon_tints;
    std::vector<std::optional<std::string>> badges;
    std::vector<std::optional<std::string>> accessories; // image names
    std::vector<std::optional<Ink>> accessory_tints;
    std::vector<std::vector<MenuItem>> menus;
    std::vector<bool> movable;
    std::vector<bool> regroup_only;
    bool regroup = false; // drags move items between sections

    friend bool operator==(const NavMenuProps &, const NavMenuProps &) = default;
};

struct ListProps {
    std::optional<double> row_height; // none: rows size themselves
    bool selectable = true;
    bool multiple = false;
    bool activate_on_double_click = false; // double click and Return report Activate
    bool separators = false;               // lines between rows
    bool reorderable = false;              // rows can be dragged to another place
    bool floats_group_rows = false;        // section headers stay at the top while their rows scroll
    bool row_views = false;                // rows draw their selection rounded and inset

    friend bool operator==(const ListProps &, const ListProps &) = default;
};

struct TreeProps {
    bool multiple = false;
    std::optional<double> row_height;  // none: automatic
    std::optional<double> indentation; // per level; none: the toolkit's own
    bool source_list = false;          // the sidebar look; otherwise full-width rows
    bool selectable = true;
    bool reorderable = false;

    friend bool operator==(const TreeProps &, const TreeProps &) = default;
};

// A progress ring over a sidebar item's icon.
struct NavProgress {
    enum class State : std::uint8_t { Indeterminate = 0, Fraction = 1, None = 2 };
    std::size_t item = 0;
    State state = State::None;
    double fraction = 0.0;
    friend bool operator==(const NavProgress &, const NavProgress &) = default;
};

struct NavMenuPatch {
    // New items; `changed` names the only items whose rows need redrawing.
    struct Items {
        NavMenuProps items;
        std::optional<std::vector<std::size_t>> changed;
        friend bool operator==(const Items &, const Items &) = default;
    };
    struct Progress {
        std::vector<NavProgress> entries;
        friend bool operator==(const Progress &, const Progress &) = default;
    };
    struct Busy {
        std::vector<std::size_t> items;
        friend bool operator==(const Busy &, const Busy &) = default;
    };
    struct Select {
        std::optional<std::size_t> item;
        friend bool operator==(const Select &, const Select &) = default;
    };
    std::variant<Items, Progress, Busy, Select> change;
    friend bool operator==(const NavMenuPatch &, const NavMenuPatch &) = default;
};

} // namespace zox_spec
