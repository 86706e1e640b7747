#pragma once
// The page's context menu in our WebKit views: the application's entries take
// the place of the engine's own link and image items when they fit what was
// under the pointer, and with new tabs a link opens in the background too.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace platform::webkit {

struct MenuEntry {
    std::string title;
};

// What the pointer was over.
struct MenuHit {
    std::string document; // the view's address when the menu opened
    std::string link;
    std::string image;
    bool editable = false;
};

// Which entries to show (indexes into the entries) and which engine items they replace.
struct MenuChoice {
    std::vector<std::size_t> entries;
    bool replace_link = false;     // open link in a new window
    bool replace_image = false;    // open image in a new window
    bool replace_download = false; // download image
};

struct ContextMenuOptions {
    std::vector<MenuEntry> entries;
    std::optional<std::pair<std::string, std::string>> tab_labels; // open link, open in background
};

struct ContextMenuCallbacks {
    std::function<MenuChoice(const MenuHit &, bool link_item, bool image_item)> choose;
    // An entry was chosen for the hit the menu opened on.
    std::function<void(std::size_t entry, const MenuHit &)> chosen;
    // The open-in-background item was chosen: the next new tab opens behind.
    std::function<void()> open_background;
};

void attach_context_menu(WebKitWebView *view, ContextMenuOptions options, ContextMenuCallbacks callbacks);
// What the "context-menu" signal runs; false when the view has no menu support attached.
bool fill_context_menu(WebKitWebView *view, WebKitContextMenu *menu, WebKitHitTestResult *hit);

} // namespace platform::webkit
