#include "zox_toolkit_appkit/input/cursors.h"

#include <array>
#include <string_view>
#include <utility>

namespace zox_toolkit_appkit::input {
namespace {

// By kind, in the fixed order of the plain kinds.
constexpr std::array<CursorLook, 25> kLooks{{
    {nullptr, nullptr},          // 0: the view's cursor handling ends
    {"pointer", nullptr},        // pointing hand
    {"text", nullptr},           // I-beam
    {"vertical-text", nullptr},  // I-beam for vertical layout
    {"crosshair", nullptr},      //
    {"grab", nullptr},           // open hand
    {"grab", nullptr},           // move: the open hand too
    {"grabbing", nullptr},       // closed hand
    {"not-allowed", nullptr},    //
    {"default", nullptr},        // wait: the arrow
    {"default", nullptr},        // progress: the arrow
    {"default", nullptr},        // help: the arrow
    {"context-menu", nullptr},   //
    {"copy", nullptr},           // drag copy
    {"alias", nullptr},          // drag link
    {"crosshair", nullptr},      // cell
    {"zoom-in", "default"},      //
    {"zoom-out", "default"},     //
    {"none", nullptr},           // 18: hidden inside the view
    {"ns-resize", nullptr},      // up and down
    {"ew-resize", nullptr},      // left and right
    {"nesw-resize", "default"},  // the top-right corner
    {"nwse-resize", "default"},  // the top-left corner
    {"col-resize", "ew-resize"}, //
    {"row-resize", "ns-resize"}, //
}};

constexpr std::array<std::pair<std::string_view, CursorLook>, 5> kNamed{{
    {"dragCopy", {"copy", nullptr}},
    {"dragLink", {"alias", nullptr}},
    {"contextualMenu", {"context-menu", nullptr}},
    {"disappearingItem", {"no-drop", "not-allowed"}},
    {"IBeamCursorForVerticalLayout", {"vertical-text", nullptr}},
}};

} // namespace

CursorLook cursor_look(const zox_spec::Cursor &cursor) {
    if (cursor.kind == zox_spec::Cursor::Kind::Named) {
        // Exact and case-sensitive; any other name leaves the cursor as it is.
        for (const auto &[name, look] : kNamed)
            if (name == cursor.name)
                return look;
        return {};
    }
    auto index = std::size_t(cursor.kind);
    return index < kLooks.size() ? kLooks[index] : CursorLook{};
}

} // namespace zox_toolkit_appkit::input
