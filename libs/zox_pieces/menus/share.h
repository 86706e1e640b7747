#pragma once
// The system share picker: two texts, custom actions and an anchor element.
// Linux shows no share picker; the model is kept for the core and automation.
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

private:
    std::string url_;
    std::string text_;
    std::vector<ShareAction> actions_;
    std::optional<std::string> anchor_;
    std::string subject_; // kept with the description; presenting does not use it
};

zox_spec::Support share_support();

} // namespace zox_pieces
