/*
 * Offers a URL and a text for sharing in two forms built from the same data: the backend's share
 * sheet, or a list of menu entries. Builder calls fill the share; presenting then lowers its
 * actions for the core, while the menu form turns them into entries behind a Copy command. A menu
 * button owns its share and asks it for entries whenever its source is read.
 */
#include "zox_pieces/menus/share.h"

#include "zox_core/tree/window_functions.h"

#include "zox_part_clipboard/clipboard/transfer.h"

#include "zox_localization/locale/state.h"

namespace zox_pieces {
namespace {

// "scheme:..." as URIs start; anything else is not offered as a URI.
bool has_scheme(std::string_view url) {
    // The colon must follow at least one character, so url[0] exists below. "mailto:a" passes with
    // the scheme "mailto"; ":a", "1a:b" and "a/b:c" fail.
    std::size_t colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos)
        return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(url[0]))
        return false;
    for (char c : url.substr(1, colon - 1))
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace

Share Share::action(ShareAction action) && {
    actions_.push_back(std::move(action));
    return std::move(*this);
}
Share Share::anchor(std::string element_id) && {
    anchor_ = std::move(element_id);
    return std::move(*this);
}
Share Share::subject(std::string subject) && {
    subject_ = std::move(subject);
    return std::move(*this);
}

bool Share::present() const {
    std::vector<zox_core::CustomShareAction> lowered;
    lowered.reserve(actions_.size());
    for (const ShareAction &a : actions_)
        lowered.push_back({a.label.initial(), a.symbol, a.action});
    std::optional<std::string_view> anchor;
    // The view borrows anchor_, so this share has to outlive the call.
    if (anchor_)
        anchor = *anchor_;
    return zox_core::present_share(url_, text_, std::move(lowered), anchor);
}

std::vector<MenuEntry> Share::entries() const {
    auto bytes = [](std::string_view text) {
        return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
    };
    zox_part_clipboard::Content content;
    content.representations.emplace_back("text/plain", bytes(text_.empty() ? url_ : text_));
    // A URI list ends its lines with CRLF, even a single one.
    if (has_scheme(url_))
        content.representations.emplace_back("text/uri-list", bytes(url_ + "\r\n"));
    std::vector<MenuEntry> out;
    // Copy captures the content by value, so it still works once this share is gone.
    out.push_back(MenuEntry::make(TextSource([] {
                      return zox_localization::t("zox_copy");
                  })).action([content] { (void)zox_part_clipboard::write(content); }));
    if (!actions_.empty())
        out.push_back(MenuEntry::separator());
    for (const ShareAction &a : actions_) {
        MenuEntry e = MenuEntry::make(a.label).action(a.action);
        if (a.symbol)
            e = std::move(e).icon(*a.symbol);
        out.push_back(std::move(e));
    }
    return out;
}

MenuButton share_menu_button(TextSource title, Share share) {
    return menu_button(std::move(title), MenuSource([share = std::move(share)] { return share.entries(); }));
}

zox_spec::Support share_support() {
    return zox_core::share_support();
}

} // namespace zox_pieces
