/*
 * Holds one constant table row per built-in symbol and answers the lookups from it. The
 * enumerator's number is the row index, so the enum, the table and the symbol count have to change
 * together. Image names are not stored but derived from the symbol name, and the reverse lookup
 * derives them again for comparison, which keeps both directions in step. Outlines are optional,
 * and the SVG form is built around the same path data.
 */
#include "zox_spec/symbol/symbol.h"

#include <ostream>

namespace zox_spec {
namespace {

// The views refer to string literals, so those handed out by the lookups stay valid for the whole
// run.
struct SymbolInfo {
    std::string_view name;
    // Not unique: Open and Folder share one, as do Group and Tabs, so it cannot be mapped back to
    // a symbol.
    std::string_view platform_name;
    std::string_view outline; // empty: none
};

// Drawn on a 24 × 24 grid, filled even-odd. Open and Folder share the folder.
constexpr std::string_view kFolderOutline = "M2 5h7l2 2h11v13H2zm2 4v9h16V9z";

// Rows stand in enumerator order. A surplus row fails to compile, but a missing one merely leaves
// an empty row at the end, and swapped rows compile without complaint, so compare the order with
// the enum after each change. A row ending in {} has no outline.
constexpr std::array<SymbolInfo, kSymbolCount> kSymbols{{
    {"Add", "plus", "M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z"},
    {"Remove", "minus", "M5 11h14v2H5z"},
    {"Delete", "trash", "M9 3h6v2h5v2H4V5h5zM6 8h12l-1 13H7zm2 2 .8 9h6.4l.8-9z"},
    {"Edit", "pencil", "M3 21l1-5L15.5 4.5l4 4L8 20zM16.9 3.1l1.4-1.4 4 4-1.4 1.4z"},
    {"New", "square.and.pencil", "M3 5h9v2H5v12h12v-7h2v9H3zM9 15l.8-3.5 8.7-8.7 2.7 2.7-8.7 8.7z"},
    {"Open", "folder", kFolderOutline},
    {"Save", "square.and.arrow.down",
     "M4 11h4v2H6v6h12v-6h-2v-2h4v10H4zM11 2h2v9.2l2.6-2.6 1.4 1.4-5 5-5-5 1.4-1.4 2.6 2.6z"},
    {"Print", "printer",
     "M7 3h10v5h3a2 2 0 0 1 2 2v7h-5v4H7v-4H2v-7a2 2 0 0 1 2-2h3zm2 2v3h6V5zm0 10v4h6v-4z"},
    {"Refresh", "arrow.clockwise", "M18.9 9A8 8 0 1 1 12 5V2l4 4-4 4V7a6 6 0 1 0 5.2 3z"},
    {"Search", "magnifyingglass",
     "M10 3a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10zm4.3 10.7 1.4-1.4 5.9 5.9-1.4 "
     "1.4z"},
    {"Share", "square.and.arrow.up",
     "M4 11h4v2H6v6h12v-6h-2v-2h4v10H4zM12 2l5 5-1.4 1.4-2.6-2.6V15h-2V5.8L8.4 8.4 7 7z"},
    {"Settings", "gearshape",
     "M19.1 9.3 21.8 10.1 21.8 13.9 19.1 14.7 18.9 15.2 20.3 17.6 17.6 20.3 15.2 18.9 14.7 19.1 13.9 21.8 "
     "10.1 21.8 9.3 19.1 8.8 18.9 6.4 20.3 3.7 17.6 5.1 15.2 4.9 14.7 2.2 13.9 2.2 10.1 4.9 9.3 5.1 8.8 3.7 "
     "6.4 6.4 3.7 8.8 5.1 9.3 4.9 10.1 2.2 13.9 2.2 14.7 4.9 15.2 5.1 17.6 3.7 20.3 6.4 18.9 8.8zM12 8.5a3.5 "
     "3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7z"},
    {"Info", "info.circle",
     "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 2a8 8 0 1 1 0 16 8 8 0 0 1 0-16zM11 10h2v7h-2zm1-3.5a1.3 "
     "1.3 0 1 0 0 2.6 1.3 1.3 0 0 0 0-2.6z"},
    {"Star", "star",
     "M12 2.1 14.5 9.1 22 9.4 16.1 13.9 18.2 21.1 12 16.9 5.8 21.1 7.9 13.9 2 9.4 9.5 9.1zM12 7.4 13.2 10.9 "
     "16.9 11 14 13.3 15 16.8 12 14.7 9 16.8 10 13.3 7.1 11 10.8 10.9z"},
    {"Bookmark", "bookmark", "M6 2h12v20l-6-4-6 4z"},
    {"Back", "chevron.backward", "M15.4 4.4l1.4 1.4-6.2 6.2 6.2 6.2-1.4 1.4L7.8 12z"},
    {"Forward", "chevron.forward", "M8.6 4.4 7.2 5.8l6.2 6.2-6.2 6.2 1.4 1.4 7.6-7.6z"},
    {"Up", "chevron.up", "M4.4 15.4l1.4 1.4 6.2-6.2 6.2 6.2 1.4-1.4L12 7.8z"},
    {"Down", "chevron.down", "M4.4 8.6l1.4-1.4 6.2 6.2 6.2-6.2 1.4 1.4-7.6 7.6z"},
    {"Home", "house", "M12 3l10 9h-3v9H5v-9H2zm0 2.7 5 4.5V19h-3v-5h-4v5H7v-8.8z"},
    {"Sidebar", "sidebar.leading", "M2 4h20v16H2zm2 2v12h4V6zm6 0v12h10V6z"},
    {"Filter", "line.3.horizontal.decrease", "M3 6h18v2H3zm3 5h12v2H6zm3 5h6v2H9z"},
    {"Sort", "arrow.up.arrow.down",
     "M8 3l4.5 4.5-1.4 1.4L9 6.8V20H7V6.8L4.9 8.9 3.5 7.5zM16 21l-4.5-4.5 1.4-1.4 2.1 2.1V4h2v13.2l2.1-2.1 "
     "1.4 1.4z"},
    {"More", "ellipsis",
     "M5 10a2 2 0 1 0 0 4 2 2 0 0 0 0-4zm7 0a2 2 0 1 0 0 4 2 2 0 0 0 0-4zm7 0a2 2 0 1 0 0 4 2 2 0 0 0 0-4z"},
    {"Play", "play.fill", "M8 5l11 7-11 7z"},
    {"Pause", "pause.fill", "M6 5h4v14H6zm8 0h4v14h-4z"},
    {"Stop", "stop.fill", "M6 6h12v12H6z"},
    {"Camera", "camera",
     "M3 7h4l2-3h6l2 3h4v13H3zm2 2v9h14V9zM12 9.5a4 4 0 1 0 0 8 4 4 0 0 0 0-8zm0 2a2 2 0 1 1 0 4 2 2 0 0 1 "
     "0-4z"},
    {"Code", "chevron.left.forwardslash.chevron.right",
     "M7.6 6.4 9 7.8 4.8 12 9 16.2 7.6 17.6 2 12zM16.4 6.4 15 7.8l4.2 4.2-4.2 4.2 1.4 1.4L22 12zM13.1 "
     "4h2l-4.2 16h-2z"},
    {"Light", "sun.max",
     "M12 7a5 5 0 1 0 0 10 5 5 0 0 0 0-10zM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6zM19 11 22 11 22 13 19 13zM17.7 "
     "16.2 19.8 18.4 18.4 19.8 16.2 17.7zM13 19 13 22 11 22 11 19zM7.8 17.7 5.6 19.8 4.2 18.4 6.3 16.2zM5 13 "
     "2 13 2 11 5 11zM6.3 7.8 4.2 5.6 5.6 4.2 7.8 6.3zM11 5 11 2 13 2 13 5zM16.2 6.3 18.4 4.2 19.8 5.6 17.7 "
     "7.8z"},
    {"Dark", "moon", "M12 3a9 9 0 1 0 9 9 7 7 0 0 1-9-9"},
    {"Auto", "circle.lefthalf.filled", "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 2a8 8 0 1 1 0 16z"},
    {"ZoomIn", "plus.magnifyingglass",
     "M10 3a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10zm4.3 10.7 1.4-1.4 5.9 5.9-1.4 "
     "1.4zM9 7h2v2h2v2h-2v2H9v-2H7V9h2z"},
    {"ZoomOut", "minus.magnifyingglass",
     "M10 3a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10zm4.3 10.7 1.4-1.4 5.9 5.9-1.4 "
     "1.4zM7 9h6v2H7z"},
    {"ZoomReset", "1.magnifyingglass",
     "M10 3a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm0 2a5 5 0 1 1 0 10 5 5 0 0 1 0-10zm4.3 10.7 1.4-1.4 5.9 5.9-1.4 "
     "1.4zM9.5 6.5h2v7h-2V8.8L8 9.4V7.6z"},
    {"Undo", "arrow.uturn.backward", "M3 8l5-5v4h7a6 6 0 0 1 0 12H9v-2h6a4 4 0 0 0 0-8H8v4z"},
    {"Redo", "arrow.uturn.forward", "M21 8l-5-5v4H9a6 6 0 0 0 0 12h6v-2H9a4 4 0 0 1 0-8h7v4z"},
    {"Copy", "doc.on.doc", "M4 2h12v2H6v13H4zM8 6h12v16H8zm2 2v12h8V8z"},
    {"Cut", "scissors",
     "M7.2 14.4 8.8 15.6 12 11.3 15.2 15.6 16.8 14.4 13.2 9.6 17.3 4.1 15.7 2.9 12 7.9 8.3 2.9 6.7 4.1 10.8 "
     "9.6zM6.5 15a3 3 0 1 0 0 6 3 3 0 0 0 0-6zm0 1.5a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3zM17.5 15a3 3 0 1 0 "
     "0 6 3 3 0 0 0 0-6zm0 1.5a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3z"},
    {"Paste", "doc.on.clipboard", "M5 4h3v2H7v14h10V6h-1V4h3v18H5zM9 2h6v4H9z"},
    {"Mail", "envelope", "M2 5h20v14H2zm2 2h16l-8 6zm0 2.5V17h16V9.5l-8 6z"},
    {"Folder", "folder", kFolderOutline},
    {"Document", "doc", "M5 2h9l5 5v15H5zm2 2v16h10V8h-4V4z"},
    {"Check", "checkmark", "M9 16.2 4.8 12l-1.4 1.4L9 19 21 7l-1.4-1.4z"},
    {"Close", "xmark",
     "M6.4 5 12 10.6 17.6 5 19 6.4 13.4 12l5.6 5.6-1.4 1.4-5.6-5.6L6.4 19 5 17.6l5.6-5.6L5 6.4z"},
    {"Warning", "exclamationmark.triangle", "M12 2l11 19H1zm0 4-7.5 13h15zm-1 4v5h2v-5zm0 6v2h2v-2z"},
    {"Rectangle", "rectangle", "M3 5h18v14H3zm2 2v10h14V7z"},
    {"Oval", "oval", "M12 5a10 7 0 1 0 0 14 10 7 0 0 0 0-14zm0 2a8 5 0 1 1 0 10 8 5 0 0 1 0-10z"},
    {"Circle", "circle", "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 2a8 8 0 1 1 0 16 8 8 0 0 1 0-16z"},
    {"CircleFilled", "circle.fill", "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20z"},
    {"Line", "line.diagonal", "M18.6 4 20 5.4 5.4 20 4 18.6z"},
    {"Group", "square.on.square", "M3 3h13v4h-2V5H5v9h2v2H3zM8 8h13v13H8zm2 2v9h9v-9z"},
    {"Ungroup", "square.on.square.dashed",
     "M3 3h3v2H5v1H3zm5 0h3v2H8zm5 0h3v4h-2V5h-1zM3 8h2v3H3zm0 5h2v1h2v2H3zM8 8h13v13H8zm2 2v9h9v-9z"},
    {"Text", "textformat", {}},
    {"Location", "location", "M21 3 13.5 21 11 13 3 10.5zM17.3 6.7 13.8 15.2 12.6 11.4 8.8 10.2z"},
    {"Tabs", "square.on.square", {}},
    {"Book", "book", {}},
    {"History", "clock.arrow.circlepath", {}},
    {"OpenExternal", "arrow.up.forward.square",
     "M3 5h8v2H5v12h12v-6h2v8H3zM13 3h8v8h-2V6.4l-8.6 8.6-1.4-1.4L17.6 5H13z"},
}};

// The index is not checked, so s must be a declared enumerator; a larger number cast to Symbol
// would read past the table.
const SymbolInfo &info(Symbol s) {
    return kSymbols[static_cast<std::size_t>(s)];
}

constexpr std::string_view kImagePrefix = "zox_symbol_";

} // namespace

// Built on the first call and kept in a static, so the returned reference stays valid and later
// calls cost nothing. Initialisation of a local static is thread-safe.
const std::array<Symbol, kSymbolCount> &all_symbols() {
    static const std::array<Symbol, kSymbolCount> all = [] {
        std::array<Symbol, kSymbolCount> a{};
        // Counting up works because the enumerators have no explicit values and so run from 0
        // without gaps.
        for (std::size_t i = 0; i < kSymbolCount; ++i)
            a[i] = static_cast<Symbol>(i);
        return a;
    }();
    return all;
}

std::string_view symbol_name(Symbol s) {
    return info(s).name;
}

std::ostream &operator<<(std::ostream &out, Symbol s) {
    return out << symbol_name(s);
}

std::string image_name(Symbol s) {
    std::string out(kImagePrefix);
    // Each capital becomes "_" and its lower case; the leading one supplies the
    // separator after the prefix, which therefore drops its own trailing "_".
    out.pop_back();
    for (char c : info(s).name) {
        // A plain ASCII range test, so the result does not depend on the current locale.
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

// Compares the text with the generated name of one symbol after another, so case and length must
// match exactly: zox_symbol_zoom_in is found, zox_symbol_ZoomIn is not. The prefix test turns
// other names away before any string is built. The bare prefix passes that test but equals no
// generated name.
std::optional<Symbol> symbol_from_image_name(std::string_view name) {
    if (name.size() <= 10 || !name.starts_with(kImagePrefix))
        return std::nullopt;
    for (Symbol s : all_symbols())
        if (image_name(s) == name)
            return s;
    return std::nullopt;
}

std::string_view sf_symbol_name(Symbol s) {
    return info(s).platform_name;
}

// Turns the table's empty text into nullopt, so a caller cannot mistake a symbol without an
// outline for one with an empty path.
std::optional<std::string_view> outline_path(Symbol s) {
    const std::string_view d = info(s).outline;
    if (d.empty())
        return std::nullopt;
    return d;
}

std::optional<std::string> outline_svg(Symbol s) {
    auto d = outline_path(s);
    if (!d)
        return std::nullopt;
    // The opening text stops inside the d attribute, and the two appends complete it. The path
    // data goes in unescaped, which works because the table's outlines hold only path letters,
    // digits, dots, minus signs and spaces. The even-odd rule must be stated: SVG defaults to
    // nonzero, under which an inner contour wound the same way as the outer one would be filled
    // instead of left as a hole.
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill-rule="evenodd" d=")";
    svg += *d;
    svg += R"("/></svg>)";
    return svg;
}

} // namespace zox_spec
