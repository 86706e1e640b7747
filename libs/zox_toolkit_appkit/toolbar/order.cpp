/*
 * Turns a window's item list into the wanted sequence of bar identifiers, then edits the live bar
 * until it agrees. visible_order strings the columns together through column_items, and reconcile
 * walks that result beside the bar, matching by identifier alone. No state is kept between calls,
 * so the bar's own content is the only record of what is shown.
 */
#include "zox_toolkit_appkit/toolbar/order.h"

#include "zox_core/ids/declared_ids.h"

#include <algorithm>

namespace zox_toolkit_appkit::toolbar {

bool is_system(std::string_view identifier) {
    return identifier.rfind("zox.system.", 0) == 0;
}

std::string identifier_of(const zox_spec::ToolbarItem &item) {
    if (item.identifier == zox_core::element_id::kSidebarToggle.name)
        return std::string(kSidebarToggle);
    return item.identifier;
}

void column_items(std::vector<std::string> &out, const std::vector<zox_spec::ToolbarItem> &items,
                  std::uint8_t column, bool inner_flexible_space) {
    // With leading A, middle M and trailing T the result is A, space, M, T; without A it is M,
    // space, T. Without a trailing group no space is added.
    std::vector<std::string> leading, middle, trailing;
    for (const zox_spec::ToolbarItem &item : items) {
        if (item.column != column)
            continue;
        if (item.placement <= 1)
            leading.push_back(identifier_of(item));
        else if (item.placement == 2)
            middle.push_back(identifier_of(item));
        else
            trailing.push_back(identifier_of(item));
    }
    out.insert(out.end(), leading.begin(), leading.end());
    if (inner_flexible_space && !leading.empty() && !trailing.empty())
        out.emplace_back(kFlexibleSpace);
    out.insert(out.end(), middle.begin(), middle.end());
    if (inner_flexible_space && leading.empty() && !trailing.empty())
        out.emplace_back(kFlexibleSpace);
    out.insert(out.end(), trailing.begin(), trailing.end());
}

std::vector<std::string> visible_order(const std::vector<zox_spec::ToolbarItem> &items, bool covered) {
    std::vector<std::string> out;
    if (covered || items.empty())
        return out;
    auto any_in = [&](std::uint8_t column) {
        return std::any_of(items.begin(), items.end(), [&](const auto &i) { return i.column == column; });
    };
    if (any_in(1)) {
        out.emplace_back(kFlexibleSpace);
        column_items(out, items, 1, false);
    }
    out.emplace_back(kSidebarSeparator);
    if (any_in(2)) {
        column_items(out, items, 2, true);
        out.emplace_back(kListSeparator);
    }
    column_items(out, items, 3, true);
    column_items(out, items, 0, true);
    return out;
}

namespace {

// The list separator lacks the system prefix, so it is named here.
bool repeats(std::string_view id) {
    return is_system(id) || id == kListSeparator;
}

void insert_at(LiveBar &bar, const std::string &w, std::size_t &position) {
    if (w != kFlexibleSpace && w != kSpace) {
        for (std::size_t j = 0; j < bar.size(); ++j)
            if (bar.at(j) == w) {
                bar.remove(j);
                // Removing an earlier entry shifts the target left. For wanted A, B, A and a bar
                // of A, B, the last A leaves index 0, position falls from 2 to 1, and the bar ends
                // as B, A.
                if (j < position)
                    --position;
                break;
            }
    }
    // A refused insert leaves position alone, so the next wanted item takes that slot.
    if (bar.insert(position, w))
        ++position;
}

} // namespace

void reconcile(LiveBar &bar, const std::vector<std::string> &wanted) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const std::string &w = wanted[k];
        for (;;) {
            if (i >= bar.size()) {
                insert_at(bar, w, i);
                break;
            }
            std::string c = bar.at(i);
            if (c == w) {
                ++i;
                break;
            }
            // c has its own place later, so w goes in front of it: bar A, B, C and wanted C, A, B
            // need one move of C. Repeating identifiers can't be told apart and are removed
            // instead.
            if (!repeats(c) &&
                std::find(wanted.begin() + std::ptrdiff_t(k) + 1, wanted.end(), c) != wanted.end()) {
                insert_at(bar, w, i);
                break;
            }
            bar.remove(i);
        }
    }
    while (bar.size() > i)
        bar.remove(bar.size() - 1);
}

} // namespace zox_toolkit_appkit::toolbar
