#pragma once
// Props and patches of the native controls beyond the built-in kinds: stepper,
// date and time pickers, disclosure, colour well, search field and combo box;
// and the look of a button.
#include "zox_spec/dialog/date_time.h"
#include "zox_spec/ink/ink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

#define ZOX_CONTROL_EQ(T) friend bool operator==(const T &, const T &) = default

struct StepperProps {
    double value = 0;
    double min = 0;
    double max = 100;
    double step = 1;
    std::uint32_t decimals = 0;
    ZOX_CONTROL_EQ(StepperProps);
};
struct StepperPatch {
    double value = 0;
    ZOX_CONTROL_EQ(StepperPatch);
};

struct DateProps {
    std::optional<ZoxDate> min;
    std::optional<ZoxDate> max;
    ZoxDate value;
    bool enabled = true;
    std::uint8_t style = 0; // 2: clock and calendar
    ZOX_CONTROL_EQ(DateProps);
};
struct DatePatch {
    struct Enabled {
        bool enabled = true;
        ZOX_CONTROL_EQ(Enabled);
    };
    struct Value {
        ZoxDate value;
        ZOX_CONTROL_EQ(Value);
    };
    std::variant<Enabled, Value> change;
    ZOX_CONTROL_EQ(DatePatch);
};

struct TimeProps {
    bool show_seconds = false;
    bool enabled = true;
    std::uint8_t style = 0;
    ZoxTime value;
    ZOX_CONTROL_EQ(TimeProps);
};
struct TimePatch {
    struct Enabled {
        bool enabled = true;
        ZOX_CONTROL_EQ(Enabled);
    };
    struct Value {
        ZoxTime value;
        ZOX_CONTROL_EQ(Value);
    };
    std::variant<Enabled, Value> change;
    ZOX_CONTROL_EQ(TimePatch);
};

struct DisclosureProps {
    std::string title;
    bool expanded = false;
    bool triangle = false; // the triangle style instead of a button
    ZOX_CONTROL_EQ(DisclosureProps);
};
struct DisclosurePatch {
    struct Title {
        std::string title;
        ZOX_CONTROL_EQ(Title);
    };
    struct Expanded {
        bool expanded = false;
        ZOX_CONTROL_EQ(Expanded);
    };
    std::variant<Title, Expanded> change;
    ZOX_CONTROL_EQ(DisclosurePatch);
};

// sRGB channels 0..1.
struct ColorValue {
    double red = 0, green = 0, blue = 0, alpha = 1;
    ZOX_CONTROL_EQ(ColorValue);
};
struct ColorProps {
    std::string panel_title;
    ColorValue color;
    bool alpha = false; // the panel offers opacity
    ZOX_CONTROL_EQ(ColorProps);
};
struct ColorPatch {
    ColorValue color;
    ZOX_CONTROL_EQ(ColorPatch);
};

struct SearchProps {
    std::string text;
    std::string placeholder;
    ZOX_CONTROL_EQ(SearchProps);
};

struct ComboProps {
    std::vector<std::string> items;
    std::string text;
    std::string placeholder;
    ZOX_CONTROL_EQ(ComboProps);
};

// A button's look: bordered, borderless, the window's default action, or tinted.
struct ButtonStyle {
    enum class Kind : std::uint8_t { Bordered, Borderless, DefaultAction, Tinted };
    Kind kind = Kind::Bordered;
    Ink tint;             // Tinted only
    bool compact = false; // the smaller control size; a borderless button has none
    ZOX_CONTROL_EQ(ButtonStyle);
};
// Sent to a "zox.button" beside its ButtonPatch.
struct ButtonStylePatch {
    ButtonStyle style;
    ZOX_CONTROL_EQ(ButtonStylePatch);
};

#undef ZOX_CONTROL_EQ

} // namespace zox_spec
