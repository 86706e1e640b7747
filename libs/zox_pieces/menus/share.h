#pragma once
// Sharing a URL and a text: the backend's share sheet with the application's
// own actions, or the same entries in a menu button's menu.
#include "zox_pieces/menus/menu_button.h"
#include "zox_pieces/menus/menu_entry.h"

#include "zox_spec/support/cap.h"
#include "zox_spec/symbol/symbol.h"

#include <optional>
#include <string>
#include <vector>

namespace zox_pieces {

struct ShareAction {
    TextSource label;
    MenuAction action;
    std::optional<zox_spec::Symbol> symbol;
};

class Share {
public:
    Share(std::string url, std::string text) : url_(std::move(url)), text_(std::move(text)) {}

    Share action(ShareAction action) &&;
    Share anchor(std::string element_id) &&;
    Share subject(std::string subject) &&;

    // Whether the sheet was shown; each action's label is read once.
    bool present() const;

    // What the sheet lists, as menu entries: Copy, which puts the text (else
    // the URL) on the clipboard with a URL as a URI list, then the actions.
    std::vector<MenuEntry> entries() const;

private:
    std::string url_;
    std::string text_;
    std::vector<ShareAction> actions_;
    std::optional<std::string> anchor_;
    std::string subject_; // kept with the description; presenting does not use it
};

zox_spec::Support share_support();

// A menu button whose menu lists the share's entries.
MenuButton share_menu_button(TextSource title, Share share);

} // namespace zox_pieces
