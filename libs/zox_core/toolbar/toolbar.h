#pragma once
// Every window's toolbar is composed from contributions: pieces register item
// lists for the window they are built for, and a coalesced recomposition
// sends the toolkit only the difference to what it shows.
#include "zox_core/tree/rnode.h"
#include "zox_core/tree/window_functions.h"

#include "zox_spec/toolbar/toolbar_edit.h"
#include "zox_spec/toolbar/toolbar_item.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::toolbar {

struct Chrome {
    enum class Kind : std::uint8_t { Window = 0, Page = 1 };
    Kind kind = Kind::Window;
    RNode node;
    static Chrome window(RNode n) { return {Kind::Window, n}; }
    static Chrome page(RNode n) { return {Kind::Page, n}; }
    friend bool operator==(const Chrome &, const Chrome &) = default;
};

using Gate = std::shared_ptr<const std::function<bool()>>;
using ValueHandler = std::shared_ptr<const std::function<void(const zox_spec::ToolbarValue &)>>;

// A window a contribution follows from one window to another.
class DocumentWindow {
public:
    explicit DocumentWindow(RNode window) : cell_(std::make_shared<RNode>(window)) {}
    RNode get() const { return *cell_; }
    void set(RNode window) const;
    friend bool operator==(const DocumentWindow &, const DocumentWindow &) = default;

private:
    std::shared_ptr<RNode> cell_;
};

struct PageFrame {
    RNode page;
    RNode window;
    Gate gate;
    std::uint8_t column = 0;
};

std::uint64_t register_contribution(Chrome chrome, std::vector<zox_spec::ToolbarItem> items);
std::uint64_t register_contribution_gated(Chrome chrome, std::vector<zox_spec::ToolbarItem> items, Gate gate);
void update_contribution(std::uint64_t token, std::vector<zox_spec::ToolbarItem> items);
void relabel_contribution(std::uint64_t token,
                          const std::vector<std::pair<std::string, std::optional<std::string>>> &labels);
void unregister_contribution(std::uint64_t token);
void forget_closures(const std::vector<zox_spec::ToolbarItem> &items);
void forget_window(RNode window);
void reset_toolbars();
// Every action id a contribution still uses, its menus' entries included.
std::vector<std::uint64_t> ids_in_use();

template <class F> decltype(auto) with_window(RNode window, F &&f) {
    return building_in(window, std::forward<F>(f));
}
RNode window_being_built();
// The window of the page being built; the main root while there is one window.
std::optional<RNode> current_page_window();
Gate current_page_gate();
std::uint8_t current_page_column();
Chrome current_chrome();
void push_page_frame(PageFrame frame);
void pop_page_frame();

// --- Recomposition ---
void schedule_recompose();
inline void chrome_changed() {
    schedule_recompose();
}
void recompose_windows();
std::vector<zox_spec::ToolbarItem> merged_window(RNode window);
std::vector<zox_spec::ToolbarItem> unique_ids(std::vector<zox_spec::ToolbarItem> items);
std::uint64_t slot_for(RNode window, const std::string &key);
zox_spec::ToolbarItem shape_of(const zox_spec::ToolbarItem &item);
std::pair<std::vector<zox_spec::ToolbarOp>, std::vector<zox_spec::ToolbarPatch>>
diff_bar(const std::vector<zox_spec::ToolbarItem> &delivered, const std::vector<zox_spec::ToolbarItem> &next);
std::vector<std::size_t> longest_increasing(const std::vector<std::optional<std::size_t>> &mapped);

// --- Values ---
std::uint64_t register_toolbar_value(ValueHandler handler);
// Mirrors the value into the toolbar model and runs its value handler.
void dispatch_toolbar_value(const zox_spec::ToolbarValue &value, std::uint64_t slot);
void synthesize_toolbar_value(std::uint64_t slot, const zox_spec::ToolbarValue &value);
// The action a toolbar slot currently targets, or the id itself.
std::uint64_t resolve_slot(std::uint64_t id);
void patch_chrome(Chrome chrome, const zox_spec::ToolbarPatch &patch);
void patch_toolbar(const zox_spec::ToolbarPatch &patch);
std::vector<zox_spec::ToolbarItem> toolbar_model();
bool toggle_sidebar(RNode window);
// Focuses the search field of the focused window's toolbar; false when it has none.
bool focus_toolbar_search();

} // namespace zox_core::toolbar
