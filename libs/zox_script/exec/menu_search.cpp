/*
 * Searches a menu tree for the actions that fit an id, a title or a standard key, optionally below
 * a given submenu path. find_menu_actions fills a Search with the criteria and walks the tree
 * once; current holds the titles of the open submenus, is compared with the wanted path, and is
 * copied into each match. Matches come out in menu order.
 */
#include "zox_script/exec/menu_search.h"

#include <array>

namespace zox_script {

namespace {

// A role number is the index into this table, so the order of the entries must not change.
constexpr std::array<std::string_view, 15> kStandardKeys = {
    "zox_cut",      "zox_copy",   "zox_paste",      "zox_select_all", "zox_undo",
    "zox_redo",     "zox_delete", "zox_about",      "zox_quit",       "zox_preferences",
    "zox_minimize", "zox_close",  "zox_fullscreen", "zox_new_window", "zox_check_for_updates",
};

// The criteria are references to the caller's arguments, so a Search must not outlive the call
// that made it.
struct Search {
    const std::optional<std::string> &title;
    const std::optional<std::string> &key;
    const std::optional<std::string> &element_id;
    const std::optional<MenuPath> &path;
    std::vector<std::string> current;
    std::vector<MenuMatch> matches;

    // An element id decides alone, and title and key are then ignored. Otherwise either of the two
    // is enough, and an item with an empty title never matches by title.
    bool item_matches(const zox_spec::MenuItem &item) const {
        if (element_id)
            return item.id == *element_id;
        if (title && !item.title.empty() && item.title == *title)
            return true;
        if (key && item.role) {
            auto standard = standard_menu_key(*item.role);
            return standard && *standard == *key;
        }
        return false;
    }

    // Compares the path with the innermost titles: for File, Export, Image and the path Export,
    // Image, first is 1 and both segments fit. An empty path fits everywhere, and each segment may
    // match in either form.
    bool path_matches() const {
        if (!path)
            return true;
        const std::size_t n = path->size();
        if (current.size() < n)
            return false;
        const std::size_t first = current.size() - n;
        for (std::size_t i = 0; i < n; ++i) {
            const auto &[written, localized] = (*path)[i];
            if (current[first + i] != written && current[first + i] != localized)
                return false;
        }
        return true;
    }

    // Depth first without the call stack: a frame per open submenu.
    void walk(const std::vector<zox_spec::MenuItem> &items) {
        struct Frame {
            const std::vector<zox_spec::MenuItem> *items;
            std::size_t next;
        };
        std::vector<Frame> stack{{&items, 0}};
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next == top.items->size()) {
                stack.pop_back();
                // The root list pushed no title, so finishing it removes none.
                if (!current.empty() && !stack.empty())
                    current.pop_back();
                continue;
            }
            // next is advanced before a submenu is pushed, because push_back may move the frames
            // and leave top dangling. item refers to the menu's own storage and stays valid.
            const zox_spec::MenuItem &item = (*top.items)[top.next++];
            switch (item.kind) {
            case zox_spec::MenuItem::Kind::Submenu:
                current.push_back(item.title);
                stack.push_back({&item.children, 0});
                break;
            case zox_spec::MenuItem::Kind::Separator:
                break;
            case zox_spec::MenuItem::Kind::Action:
                if (item_matches(item) && path_matches())
                    matches.push_back({item.action, item.enabled, current});
                break;
            }
        }
    }
};

} // namespace

std::optional<std::string_view> standard_menu_key(std::uint8_t role) {
    if (role >= kStandardKeys.size())
        return std::nullopt;
    return kStandardKeys[role];
}

std::vector<MenuMatch> find_menu_actions(const std::vector<zox_spec::MenuItem> &items,
                                         const std::optional<std::string> &title,
                                         const std::optional<std::string> &key,
                                         const std::optional<std::string> &element_id,
                                         const std::optional<MenuPath> &path) {
    Search search{title, key, element_id, path, {}, {}};
    search.walk(items);
    return std::move(search.matches);
}

} // namespace zox_script
