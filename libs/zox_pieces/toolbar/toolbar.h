#pragma once
// Toolbar entries (buttons, toggles, segmented controls, menus, separators)
// that a page contributes to its window's toolbar: lowered to the toolkit-
// neutral items with their handlers, kept current by patches, withdrawn with
// the page's scope.
#include "zox_pieces/menus/menu_entry.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/toolbar/toolbar.h"

#include "zox_spec/symbol/icon.h"
#include "zox_spec/toolbar/toolbar_item.h"

#include "zox_reactive/any_binding.h"
#include "zox_reactive/erased_binding.h"
#include "zox_reactive/signal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_pieces::toolbar {

using zox_core::toolbar::Chrome;

struct Segment {
    TextSource label;
    std::optional<zox_spec::Icon> icon_;

    Segment icon(zox_spec::Symbol symbol) && {
        icon_ = zox_spec::Icon(symbol);
        return std::move(*this);
    }
};

using IndexBinding = zox_reactive::Signal<std::shared_ptr<const zox_reactive::ErasedBinding<std::size_t>>>;

struct Kind {
    struct Button {};
    struct Segmented {
        std::vector<Segment> segments;
        IndexBinding selected;
    };
    struct Toggle {
        zox_reactive::AnyBinding<bool> binding;
    };
    struct ToggleGetter {
        std::shared_ptr<const std::function<bool()>> getter;
    };
    struct Menu {
        std::vector<MenuEntry> entries;
    };
    struct Kind5 {};
    struct Separator {};

    std::variant<Button, Segmented, Toggle, ToggleGetter, Menu, Kind5, Separator> value;
};

class ToolbarEntry {
public:
    ToolbarEntry(std::string id, Kind kind) : id_(std::move(id)), kind_(std::move(kind)) {}

    ToolbarEntry id(std::string id) && {
        id_ = std::move(id);
        return std::move(*this);
    }
    ToolbarEntry label(TextSource label) && {
        label_ = std::move(label);
        return std::move(*this);
    }
    ToolbarEntry tooltip(TextSource tooltip) && {
        tooltip_ = std::move(tooltip);
        return std::move(*this);
    }
    ToolbarEntry icon(zox_spec::Symbol symbol) && {
        icon_ = zox_spec::Icon(symbol);
        return std::move(*this);
    }
    ToolbarEntry icon(zox_spec::Icon icon) && {
        icon_ = std::move(icon);
        return std::move(*this);
    }
    ToolbarEntry kind(Kind kind) && {
        kind_ = std::move(kind);
        return std::move(*this);
    }
    ToolbarEntry enabled(Reactive<bool> enabled) && {
        enabled_ = std::move(enabled);
        return std::move(*this);
    }
    ToolbarEntry action(std::function<void()> action) && {
        action_ = action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr;
        return std::move(*this);
    }
    ToolbarEntry action(MenuAction action) && {
        action_ = std::move(action);
        return std::move(*this);
    }
    // The display setting, the setting after it and the placement, copied into the item.
    ToolbarEntry settings(std::uint8_t display, std::uint8_t second, std::uint8_t placement) && {
        settings_ = {display, second, placement};
        return std::move(*this);
    }

    const std::string &identifier() const { return id_; }
    const std::optional<TextSource> &label_source() const { return label_; }
    const std::optional<TextSource> &tooltip_source() const { return tooltip_; }

private:
    friend std::vector<zox_spec::ToolbarItem> lower(const std::vector<ToolbarEntry> &, Chrome, std::uint8_t);

    std::string id_;
    std::optional<TextSource> label_;
    std::optional<TextSource> tooltip_;
    std::optional<zox_spec::Icon> icon_;
    Kind kind_;
    Reactive<bool> enabled_ = Reactive<bool>(true);
    MenuAction action_;
    std::array<std::uint8_t, 3> settings_{0, 0, 0};
};

ToolbarEntry entry(std::string id, Kind kind);
ToolbarEntry toolbar_button(std::string id, TextSource label);
ToolbarEntry toolbar_separator(std::string id);
// Shows or hides the window's sidebar.
ToolbarEntry sidebar_toggle_item(zox_core::RNode window);

// A fixed list of entries or a callable giving the current list.
class ToolbarSource {
public:
    using Fn = std::shared_ptr<const std::function<std::vector<ToolbarEntry>()>>;

    ToolbarSource(std::vector<ToolbarEntry> entries) : value_(std::move(entries)) {}           // NOLINT
    ToolbarSource(ToolbarEntry entry) : value_(std::vector<ToolbarEntry>{std::move(entry)}) {} // NOLINT
    template <class F>
    requires(
        std::invocable<F &> &&std::convertible_to<std::invoke_result_t<F &>, std::vector<ToolbarEntry>> &&
        !std::same_as<std::remove_cvref_t<F>, ToolbarSource> &&
        !std::same_as<std::remove_cvref_t<F>, ToolbarEntry>) ToolbarSource(F f) // NOLINT
        : value_(std::make_shared<const std::function<std::vector<ToolbarEntry>()>>(std::move(f))) {}

    const std::vector<ToolbarEntry> *fixed() const { return std::get_if<0>(&value_); }
    const Fn *dynamic() const { return std::get_if<1>(&value_); }

private:
    std::variant<std::vector<ToolbarEntry>, Fn> value_;
};

// One item per entry; the handlers and patch reactions belong to the current scope.
std::vector<zox_spec::ToolbarItem> lower(const std::vector<ToolbarEntry> &entries, Chrome chrome,
                                         std::uint8_t column);

// Registers the content for the page being built until the current scope ends;
// nothing at all when that scope is already disposed.
void contribute(Chrome chrome, ToolbarSource content);

} // namespace zox_pieces::toolbar
