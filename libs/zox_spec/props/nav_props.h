#pragma once
// Navigation page and host nodes: their (empty) page properties, the title
// display mode, the presentation of a list layer and the patches of both nodes.
#include "zox_spec/props/pane.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

struct NavPageProps {
    std::optional<props::Pane> pane; // the column of a navigation host the page stands for
    friend bool operator==(const NavPageProps &, const NavPageProps &) = default;
};

enum class NavTitleMode : std::uint8_t { Automatic = 0, Large = 1, Inline = 2 };
enum class NavPresentation : std::uint8_t { Stack = 0, Columns = 1, Tabs = 2 };

struct NavPatch {
    struct TitleMode {
        NavTitleMode mode = NavTitleMode::Automatic;
        friend bool operator==(const TitleMode &, const TitleMode &) = default;
    };
    // Some piece in the host asks for the host's vote (held while any vote is up).
    struct Vote {
        bool held = false;
        friend bool operator==(const Vote &, const Vote &) = default;
    };
    // The host's own page changes.
    struct Push {
        std::string title;
        friend bool operator==(const Push &, const Push &) = default;
    };
    struct Pop {
        friend bool operator==(const Pop &, const Pop &) = default;
    };
    struct SetTitle {
        std::string title;
        friend bool operator==(const SetTitle &, const SetTitle &) = default;
    };
    struct Select {
        std::size_t index = 0;
        friend bool operator==(const Select &, const Select &) = default;
    };
    // The pages' old indices in their new order.
    struct Reorder {
        std::vector<std::size_t> order;
        friend bool operator==(const Reorder &, const Reorder &) = default;
    };
    struct ShowContentList {
        bool shown = true;
        friend bool operator==(const ShowContentList &, const ShowContentList &) = default;
    };
    // 0 side by side, 1 stacked, 2 tabs.
    struct Presentation {
        std::uint8_t presentation = 0;
        friend bool operator==(const Presentation &, const Presentation &) = default;
    };
    std::variant<TitleMode, Vote, Push, Pop, SetTitle, Select, Reorder, ShowContentList, Presentation> change;
    friend bool operator==(const NavPatch &, const NavPatch &) = default;
};

// The initial state of a "zox.nav" host.
struct NavHostProps {
    std::uint8_t presentation = 0; // 0 side by side, 1 stacked, 2 tabs
    std::optional<double> content_list_width;
    bool content_list_shown = true;
    std::string title;
    bool tab_list = false; // the tabs are shown by a list of the host's own, not the tab view
    friend bool operator==(const NavHostProps &, const NavHostProps &) = default;
};

} // namespace zox_spec
