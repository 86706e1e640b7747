#pragma once
// Changes to one node of a built-in kind, each a boxed value handed to
// `Toolkit::update` with the node's kind.
#include "zox_spec/dialog/text_selection.h"
#include "zox_spec/props/node_props.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

#define ZOX_PATCH_EQ(T) friend bool operator==(const T &, const T &) = default

struct ListItemPatch {
    struct Icon {
        std::optional<::zox_spec::Icon> icon;
        ZOX_PATCH_EQ(Icon);
    };
    struct Tint {
        std::optional<Ink> tint;
        ZOX_PATCH_EQ(Tint);
    };
    struct Selected {
        bool selected = false;
        ZOX_PATCH_EQ(Selected);
    };
    struct Title {
        std::string text;
        ZOX_PATCH_EQ(Title);
    };
    struct Subtitle {
        std::string text;
        ZOX_PATCH_EQ(Subtitle);
    };
    struct Detail {
        std::string text;
        ZOX_PATCH_EQ(Detail);
    };

    // Title, Subtitle and Detail sit at positions 3, 4 and 5.
    std::variant<Icon, Tint, Selected, Title, Subtitle, Detail> change;

    // Plain functions from a text to a patch, for a binding's source.
    static ListItemPatch title(std::string text) { return {Title{std::move(text)}}; }
    static ListItemPatch subtitle(std::string text) { return {Subtitle{std::move(text)}}; }
    static ListItemPatch detail(std::string text) { return {Detail{std::move(text)}}; }

    // The props with this one field replaced.
    void apply_to(ListItemProps &props) const;

    ZOX_PATCH_EQ(ListItemPatch);
};

struct ButtonPatch {
    struct Content {
        ButtonContent content;
        ZOX_PATCH_EQ(Content);
    };
    struct Title {
        std::string title;
        ZOX_PATCH_EQ(Title);
    };
    struct Tint {
        Ink tint;
        ZOX_PATCH_EQ(Tint);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    struct Selected {
        bool selected = false;
        ZOX_PATCH_EQ(Selected);
    };
    std::variant<Content, Title, Tint, Enabled, Selected> change;
    ZOX_PATCH_EQ(ButtonPatch);
};

struct LabelPatch {
    struct Text {
        std::string text;
        std::vector<TextRun> runs;
        ZOX_PATCH_EQ(Text);
    };
    struct Font {
        FontSpec font;
        ZOX_PATCH_EQ(Font);
    }; // carries the text scale
    struct Paragraph {
        LabelParagraph paragraph;
        ZOX_PATCH_EQ(Paragraph);
    };
    struct Ink {
        ::zox_spec::Ink ink;
        ZOX_PATCH_EQ(Ink);
    };
    std::variant<Text, Font, Paragraph, Ink> change;
    ZOX_PATCH_EQ(LabelPatch);
};

struct ImagePatch {
    struct Source {
        ImageSource source;
        ZOX_PATCH_EQ(Source);
    };
    struct Tint {
        Ink tint;
        ZOX_PATCH_EQ(Tint);
    };
    std::variant<Source, Tint> change;
    ZOX_PATCH_EQ(ImagePatch);
};

struct ProgressPatch {
    struct Fraction {
        double fraction = 0;
        ZOX_PATCH_EQ(Fraction);
    };
    struct Indeterminate {
        bool indeterminate = false;
        ZOX_PATCH_EQ(Indeterminate);
    };
    std::variant<Fraction, Indeterminate> change;
    ZOX_PATCH_EQ(ProgressPatch);
};

struct ComboPatch {
    struct Items {
        std::vector<std::string> items;
        ZOX_PATCH_EQ(Items);
    };
    struct Text {
        std::string text;
        ZOX_PATCH_EQ(Text);
    };
    std::variant<Items, Text> change;
    ZOX_PATCH_EQ(ComboPatch);
};

struct SearchPatch {
    struct Text {
        std::string text;
        ZOX_PATCH_EQ(Text);
    };
    struct SelectedIndex {
        std::size_t index = 0;
        ZOX_PATCH_EQ(SelectedIndex);
    };
    struct Suggestions {
        std::vector<std::string> suggestions;
        ZOX_PATCH_EQ(Suggestions);
    };
    // Asks the field to take keyboard focus (the search command).
    struct Focus {
        ZOX_PATCH_EQ(Focus);
    };
    std::variant<Text, SelectedIndex, Suggestions, Focus> change;
    ZOX_PATCH_EQ(SearchPatch);
};

// The initial properties of a "zox.cover" node; the core's covers set only `sheet`.
struct CoverProps {
    bool sheet = false;       // shown as a sheet window rather than over the content
    bool half_height = false; // a sheet of half the window's height (a sheet too)
    bool large = false;       // a sheet with the larger limits
    bool flag3 = false;       // carried, read by no backend
    ZOX_PATCH_EQ(CoverProps);

    bool as_sheet() const { return sheet || half_height; }
};

struct CoverPatch {
    // Shows the cover; the fill paints the cover page when set.
    struct Presentation {
        bool dismiss_disabled = false;
        std::optional<Ink> fill;
        ZOX_PATCH_EQ(Presentation);
    };
    struct DismissDisabled {
        bool disabled = false;
        ZOX_PATCH_EQ(DismissDisabled);
    };
    struct Closing {
        ZOX_PATCH_EQ(Closing);
    };
    std::variant<Presentation, DismissDisabled, Closing> change;
    ZOX_PATCH_EQ(CoverPatch);
};

struct DocumentTabsPatch {
    bool flag = false;
    ZOX_PATCH_EQ(DocumentTabsPatch);
};

struct TextFieldPatch {
    struct Text {
        std::string text;
        ZOX_PATCH_EQ(Text);
    };
    struct Placeholder {
        std::string text;
        ZOX_PATCH_EQ(Placeholder);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    // Selects within the text while the field is being edited.
    struct Selection {
        TextSelection selection;
        ZOX_PATCH_EQ(Selection);
    };
    std::variant<Text, Placeholder, Enabled, Selection> change;
    ZOX_PATCH_EQ(TextFieldPatch);
};

struct TextAreaPatch {
    struct Text {
        std::string text;
        ZOX_PATCH_EQ(Text);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    struct Editable {
        bool editable = true;
        ZOX_PATCH_EQ(Editable);
    };
    struct Selectable {
        bool selectable = true;
        ZOX_PATCH_EQ(Selectable);
    };
    struct SpellChecking {
        bool on = false;
        ZOX_PATCH_EQ(SpellChecking);
    };
    std::variant<Text, Enabled, Editable, Selectable, SpellChecking> change;
    ZOX_PATCH_EQ(TextAreaPatch);
};

struct TogglePatch {
    struct On {
        bool on = false;
        ZOX_PATCH_EQ(On);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    std::variant<On, Enabled> change;
    ZOX_PATCH_EQ(TogglePatch);
};

struct SliderPatch {
    struct Value {
        double value = 0;
        ZOX_PATCH_EQ(Value);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    std::variant<Value, Enabled> change;
    ZOX_PATCH_EQ(SliderPatch);
};

struct PickerPatch {
    struct Items {
        std::vector<std::string> items;
        ZOX_PATCH_EQ(Items);
    };
    struct Selected {
        std::optional<std::size_t> index;
        ZOX_PATCH_EQ(Selected);
    };
    struct Enabled {
        bool enabled = true;
        ZOX_PATCH_EQ(Enabled);
    };
    std::variant<Items, Selected, Enabled> change;
    ZOX_PATCH_EQ(PickerPatch);
};

#undef ZOX_PATCH_EQ

} // namespace zox_spec
