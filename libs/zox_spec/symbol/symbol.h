#pragma once
// The built-in symbols: each has a platform symbol name, an image name under
// which an asset may replace it and, for most, a 24 × 24 outline.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zox_spec {

enum class Symbol : std::uint8_t {
    Add,
    Remove,
    Delete,
    Edit,
    New,
    Open,
    Save,
    Print,
    Refresh,
    Search,
    Share,
    Settings,
    Info,
    Star,
    Bookmark,
    Back,
    Forward,
    Up,
    Down,
    Home,
    Sidebar,
    Filter,
    Sort,
    More,
    Play,
    Pause,
    Stop,
    Camera,
    Code,
    Light,
    Dark,
    Auto,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    Mail,
    Folder,
    Document,
    Check,
    Close,
    Warning,
    Rectangle,
    Oval,
    Circle,
    CircleFilled,
    Line,
    Group,
    Ungroup,
    Text,
    Location,
    Tabs,
    Book,
    History,
    OpenExternal,
};

inline constexpr std::size_t kSymbolCount = 59;

// Every symbol in number order.
const std::array<Symbol, kSymbolCount> &all_symbols();

// The symbol's name as its debug form prints it: "Add", "ZoomIn".
std::string_view symbol_name(Symbol s);
std::ostream &operator<<(std::ostream &out, Symbol s);

// "zox_symbol_" and the name in snake case: zox_symbol_zoom_in.
std::string image_name(Symbol s);
// The symbol whose image name is exactly the text.
std::optional<Symbol> symbol_from_image_name(std::string_view name);

// The platform's own symbol of that name is shown where it exists.
std::string_view sf_symbol_name(Symbol s);

// Path data for a 24 × 24 box, filled even-odd; nothing for Text, Tabs, Book and History.
std::optional<std::string_view> outline_path(Symbol s);
// A standalone SVG document of the outline, or nothing without one.
std::optional<std::string> outline_svg(Symbol s);

} // namespace zox_spec
