#pragma once
// Values of the application-level toolkit services: windows, chrome, sharing,
// other applications and image work.
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/symbol/pixel_size.h"
#include "zox_spec/symbol/symbol.h"
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zox_spec {

enum class Appearance : std::uint8_t { System, Light, Dark };

enum class WindowCommand : std::uint8_t {
    Minimize,
    Maximize,
    Restore,
    EnterFullscreen,
    ExitFullscreen,
    Center
};

struct OpenWindowError {
    enum class Kind : std::uint8_t { Refused, Failed };
    Kind kind = Kind::Refused; // Refused: this toolkit has no separate windows
    std::string message;

    friend bool operator==(const OpenWindowError &, const OpenWindowError &) = default;
};

struct AppBadge {
    enum class Kind : std::uint8_t { None, Count, Text, Dot };
    Kind kind = Kind::None;
    std::uint64_t count = 0;
    std::string text;

    friend bool operator==(const AppBadge &, const AppBadge &) = default;
};

struct StatusItem {
    std::string title;
    std::optional<Symbol> symbol;
    std::vector<MenuItem> menu;
    std::uint64_t action = 0; // a click with no menu; 0 = none

    friend bool operator==(const StatusItem &, const StatusItem &) = default;
};

struct EditState {
    bool can_cut = false;
    bool can_copy = false;
    bool can_paste = false;
    bool can_select_all = false;

    friend bool operator==(const EditState &, const EditState &) = default;
};

struct UndoState {
    bool can_undo = false;
    bool can_redo = false;

    friend bool operator==(const UndoState &, const UndoState &) = default;
};

namespace share {

struct ShareAction {
    std::string label;
    std::optional<Symbol> symbol;
    std::uint64_t action = 0;

    friend bool operator==(const ShareAction &, const ShareAction &) = default;
};

struct ShareSpec {
    std::string url;
    std::string text;
    std::vector<ShareAction> actions;

    friend bool operator==(const ShareSpec &, const ShareSpec &) = default;
};

} // namespace share

namespace applications {

struct Application {
    std::string name;
    std::string path;

    friend bool operator==(const Application &, const Application &) = default;
};

// The applications able to handle a URL scheme or file type.
struct ApplicationHandlers {
    std::vector<Application> applications;
    std::optional<Application> default_application;

    friend bool operator==(const ApplicationHandlers &, const ApplicationHandlers &) = default;
};

struct ApplicationError {
    std::string message;

    friend bool operator==(const ApplicationError &, const ApplicationError &) = default;
};

} // namespace applications

struct EncodeOptions {
    ImageFormat format = ImageFormat::Png;
    std::optional<double> quality;           // 0..1 for lossy formats
    std::optional<std::uint32_t> max_pixels; // largest side

    friend bool operator==(const EncodeOptions &, const EncodeOptions &) = default;
};

struct ImageProperties {
    PixelSize pixels;
    std::optional<ImageFormat> format;
    bool has_alpha = false;

    friend bool operator==(const ImageProperties &, const ImageProperties &) = default;
};

} // namespace zox_spec
