#pragma once
// The node kinds the framework itself defines, recognised from their kind text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_spec {

enum class Builtin : std::uint8_t {
    Container,
    Label,
    Button,
    Toggle,
    Slider,
    TextField,
    TextArea,
    Picker,
    Divider,
    Scroll,
    Image,
    Progress,
    Canvas,
    Nav,
    NavPage,
    NavMenu,
    List,
    ListCell,
    Tree,
    Cover,
    Inspector,
    InspectorPane,
    Split,
    SplitPane,
    ListItem,
};

inline constexpr std::size_t kBuiltinCount = 25;

// Exact, case-sensitive match; any other text (other "zox." texts too) is nothing.
std::optional<Builtin> builtin_from_key(std::string_view kind);

// The kind text, e.g. "zox.list_cell".
std::string_view builtin_key(Builtin kind);

} // namespace zox_spec
