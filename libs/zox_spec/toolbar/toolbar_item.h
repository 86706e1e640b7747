#pragma once
// One item of a window's toolbar, as the framework describes it to the backend.
#include "zox_spec/symbol/icon.h"
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

struct ToolbarSegment {
    std::string label;
    std::optional<Icon> icon;

    friend bool operator==(const ToolbarSegment &, const ToolbarSegment &) = default;
};

struct ToolbarItemKind {
    struct Button {
        friend bool operator==(const Button &, const Button &) = default;
    };
    struct Toggle {
        bool on = false;
        friend bool operator==(const Toggle &, const Toggle &) = default;
    };
    // A pull-down of menu entries.
    struct Menu {
        std::vector<MenuItem> items;
        friend bool operator==(const Menu &, const Menu &) = default;
    };
    struct Search {
        std::string text;
        std::string placeholder;
        std::vector<std::string> suggestions;
        friend bool operator==(const Search &, const Search &) = default;
    };
    struct Segmented {
        std::vector<ToolbarSegment> segments;
        std::size_t selected = 0;
        friend bool operator==(const Segmented &, const Segmented &) = default;
    };

    struct FlexibleSpace {
        friend bool operator==(const FlexibleSpace &, const FlexibleSpace &) = default;
    };
    struct Separator {
        friend bool operator==(const Separator &, const Separator &) = default;
    };
    // In kind-code order: 0 button, 1 toggle, 2 menu, 3 search, 4 segmented, 5, 6.
    std::variant<Button, Toggle, Menu, Search, Segmented, FlexibleSpace, Separator> value;

    friend bool operator==(const ToolbarItemKind &, const ToolbarItemKind &) = default;
};

struct ToolbarItem {
    std::string identifier; // items are addressed by it, byte for byte
    std::string label;
    std::optional<std::string> tooltip;
    ToolbarItemKind kind;
    std::uint64_t action = 0; // the handler's action id; 0 = none
    bool enabled = true;
    std::optional<std::string> element_id; // for automation
    std::optional<Icon> icon;
    std::uint8_t column = 0;    // the column of a split window's bar; 0 the default
    std::uint8_t placement = 0; // 0 to 5; 0 the default placement
    bool bordered = false;
    bool prominent = false;

    friend bool operator==(const ToolbarItem &, const ToolbarItem &) = default;
};

// A value reported by or set on an item.
struct ToolbarValue {
    struct TextChanged {
        std::string text;
        friend bool operator==(const TextChanged &, const TextChanged &) = default;
    };
    struct TextSubmitted {
        std::string text;
        friend bool operator==(const TextSubmitted &, const TextSubmitted &) = default;
    };
    struct OnOff {
        bool on = false;
        friend bool operator==(const OnOff &, const OnOff &) = default;
    };
    struct Selection {
        std::size_t index = 0;
        friend bool operator==(const Selection &, const Selection &) = default;
    };

    std::variant<TextChanged, TextSubmitted, OnOff, Selection> value;

    friend bool operator==(const ToolbarValue &, const ToolbarValue &) = default;
};

} // namespace zox_spec
