#include "zox_pieces/menus/share.h"

#include "zox_core/tree/window_functions.h"

namespace zox_pieces {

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
    if (anchor_)
        anchor = *anchor_;
    return zox_core::present_share(url_, text_, std::move(lowered), anchor);
}

zox_spec::Support share_support() {
    return zox_core::share_support();
}

} // namespace zox_pieces
