#pragma once
// Row edits performed exactly as a list's own rules allow them, each refusal
// explained in a fixed text, and the list commands other parts invoke by node.
// Indices are data indices.
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_source.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core::list {

std::expected<void, std::string_view> list_try_delete(RNode node, std::size_t index);
// The data index at which the row ended.
std::expected<std::size_t, std::string_view> list_try_reorder(RNode node, std::size_t from, std::size_t to);
// The label of the action performed.
std::expected<std::string, std::string> list_try_swipe(RNode node, std::size_t index,
                                                       zox_spec::SwipeEdge edge, std::size_t action,
                                                       std::optional<std::string_view> expected_label);

void list_set_editing(RNode node, bool on);
void list_set_selected(RNode node, const std::vector<std::size_t> &indices);
void list_scroll_to_row(RNode node, std::size_t index, std::uint8_t placement, bool animated);
void list_scroll_to_end(RNode node, bool animated);

} // namespace zox_core::list
