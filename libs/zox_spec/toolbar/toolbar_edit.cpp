/*
 * Applies patches and list edits to a vector of toolbar items, and looks items up in the mirror
 * that holds such a vector. The mirror's apply and patch hand its own vector to the apply_to
 * methods here, so an edit has the same effect on it as on any other item list. Items are found by
 * a linear search on the identifier, and where duplicates exist the first one wins, except that a
 * Remove edit takes them all.
 */
#include "zox_spec/toolbar/toolbar_edit.h"

#include <algorithm>

namespace zox_spec {

namespace {

// Merges several lambdas into one callable, so std::visit picks the handler by the type of the
// alternative.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>; // clang needs the guide spelled out

} // namespace

bool ToolbarPatch::apply_to(std::vector<ToolbarItem> &items) const {
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const ToolbarItem &i) { return i.identifier == identifier; });
    if (it == items.end())
        return false;
    ToolbarItem &item = *it;
    // Null unless the item is a search field. The search changes below test it and return false
    // without touching the item.
    auto *search = std::get_if<ToolbarItemKind::Search>(&item.kind.value);
    return std::visit(Overload{
                          [&](const FocusSearch &) { return search != nullptr; },
                          [&](const SearchText &c) {
                              if (!search)
                                  return false;
                              search->text = c.text;
                              return true;
                          },
                          [&](const ToggleState &c) {
                              auto *toggle = std::get_if<ToolbarItemKind::Toggle>(&item.kind.value);
                              if (!toggle)
                                  return false;
                              toggle->on = c.on;
                              return true;
                          },
                          [&](const SelectedSegment &c) {
                              auto *seg = std::get_if<ToolbarItemKind::Segmented>(&item.kind.value);
                              // With three segments, indexes 0 to 2 are accepted and 3 is refused;
                              // with no segments every index is refused.
                              if (!seg || c.index >= seg->segments.size())
                                  return false;
                              seg->selected = c.index;
                              return true;
                          },
                          [&](const Enabled &c) {
                              item.enabled = c.enabled;
                              return true;
                          },
                          [&](const Suggestions &c) {
                              if (!search)
                                  return false;
                              search->suggestions = c.suggestions;
                              return true;
                          },
                          [&](const Label &c) {
                              item.label = c.label;
                              item.tooltip = c.tooltip;
                              return true;
                          },
                          [&](const Placeholder &c) {
                              if (!search)
                                  return false;
                              search->placeholder = c.text;
                              return true;
                          },
                      },
                      change);
}

void ToolbarOp::apply_to(std::vector<ToolbarItem> &items) const {
    if (auto *insert = std::get_if<Insert>(&edit)) {
        // Clamping keeps the iterator within the vector: position 9 in a list of 3 becomes 3,
        // which appends.
        auto at = items.begin() + static_cast<std::ptrdiff_t>(std::min(insert->position, items.size()));
        items.insert(at, insert->item);
        return;
    }
    const auto &id = std::get<Remove>(edit).identifier;
    std::erase_if(items, [&](const ToolbarItem &i) { return i.identifier == id; });
}

const ToolbarItem *ToolbarMirror::get(std::string_view identifier) const {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const ToolbarItem &i) { return i.identifier == identifier; });
    // The pointer leads into the mirror's vector, so an insert or removal can invalidate it.
    return it == items_.end() ? nullptr : &*it;
}

void ToolbarMirror::insert(std::size_t position, ToolbarItem item) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(position, items_.size())),
                  std::move(item));
}

std::optional<ToolbarItem> ToolbarMirror::remove(std::string_view identifier) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const ToolbarItem &i) { return i.identifier == identifier; });
    if (it == items_.end())
        return std::nullopt;
    // The item is moved out before the erase, which destroys or overwrites its slot.
    ToolbarItem item = std::move(*it);
    items_.erase(it);
    return item;
}

const ToolbarItem *ToolbarMirror::by_action(std::uint64_t action) const {
    // Items without a handler all carry action 0, so a search for it would return an unrelated
    // item.
    if (action == 0)
        return nullptr;
    auto it =
        std::find_if(items_.begin(), items_.end(), [&](const ToolbarItem &i) { return i.action == action; });
    return it == items_.end() ? nullptr : &*it;
}

} // namespace zox_spec
