#pragma once
// Changes to a toolbar once it has been delivered: state changes of one item
// (`ToolbarPatch`) and edits of the item list (`ToolbarOp`). The backend applies
// them to the native toolbar, the framework to its mirror, so both stay alike.
#include "zox_spec/toolbar/toolbar_item.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

struct ToolbarPatch {
    struct FocusSearch {
        friend bool operator==(const FocusSearch &, const FocusSearch &) = default;
    };
    struct SearchText {
        std::string text;
        friend bool operator==(const SearchText &, const SearchText &) = default;
    };
    struct ToggleState {
        bool on = false;
        friend bool operator==(const ToggleState &, const ToggleState &) = default;
    };
    struct SelectedSegment {
        std::size_t index = 0;
        friend bool operator==(const SelectedSegment &, const SelectedSegment &) = default;
    };
    struct Enabled {
        bool enabled = true;
        friend bool operator==(const Enabled &, const Enabled &) = default;
    };
    struct Suggestions {
        std::vector<std::string> suggestions;
        friend bool operator==(const Suggestions &, const Suggestions &) = default;
    };
    struct Label {
        std::string label;
        std::optional<std::string> tooltip; // absent clears the item's tooltip
        friend bool operator==(const Label &, const Label &) = default;
    };
    struct Placeholder {
        std::string text;
        friend bool operator==(const Placeholder &, const Placeholder &) = default;
    };

    std::string identifier;
    std::variant<FocusSearch, SearchText, ToggleState, SelectedSegment, Enabled, Suggestions, Label,
                 Placeholder>
        change;

    // Applies to the first item with the identifier when it is of the kind the
    // change needs; later items with the same identifier are never considered.
    bool apply_to(std::vector<ToolbarItem> &items) const;

    friend bool operator==(const ToolbarPatch &, const ToolbarPatch &) = default;
};

struct ToolbarOp {
    struct Insert {
        ToolbarItem item;
        std::size_t position = 0; // at or past the end appends
        friend bool operator==(const Insert &, const Insert &) = default;
    };
    struct Remove {
        std::string identifier; // removes every item with it
        friend bool operator==(const Remove &, const Remove &) = default;
    };

    std::variant<Insert, Remove> edit;

    void apply_to(std::vector<ToolbarItem> &items) const;

    friend bool operator==(const ToolbarOp &, const ToolbarOp &) = default;
};

// The framework's copy of one toolbar's delivered items, in display order.
class ToolbarMirror {
public:
    ToolbarMirror() = default;
    explicit ToolbarMirror(std::vector<ToolbarItem> items) : items_(std::move(items)) {}

    const ToolbarItem *get(std::string_view identifier) const;
    void apply(const ToolbarOp &op) { op.apply_to(items_); }
    bool patch(const ToolbarPatch &patch) { return patch.apply_to(items_); }
    void insert(std::size_t position, ToolbarItem item);
    // Removes only the first item with the identifier.
    std::optional<ToolbarItem> remove(std::string_view identifier);
    // Nothing for action 0.
    const ToolbarItem *by_action(std::uint64_t action) const;

    const std::vector<ToolbarItem> &items() const { return items_; }

private:
    std::vector<ToolbarItem> items_;
};

} // namespace zox_spec
