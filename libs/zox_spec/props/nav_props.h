#pragma once
// Navigation page and host nodes: their (empty) page properties, the title
// display mode, the presentation of a list layer and the patches of both nodes.
#include <cstdint>
#include <variant>

namespace zox_spec {

struct NavPageProps {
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
    std::variant<TitleMode, Vote> change;
    friend bool operator==(const NavPatch &, const NavPatch &) = default;
};

} // namespace zox_spec
