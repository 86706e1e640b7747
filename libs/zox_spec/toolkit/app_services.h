#pragma once
// Values of the application-level toolkit services: badge, progress, status
// items, edit and undo state, sharing, other applications and image work.
#include "zox_spec/symbol/icon.h"
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/symbol/status_image.h"
#include "zox_spec/symbol/symbol.h"
#include "zox_spec/toolbar/menu_item.h"

#include "zox_geometry/space/size.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_spec {

enum class Appearance : std::uint8_t { System, Light, Dark };

// Why open_window gave no content view. Deferred is no failure: the window
// comes later, and the toolkit hands its content view to the core then.
struct OpenWindowError {
    enum class Kind : std::uint8_t { Refused, Failed, Deferred };
    Kind kind = Kind::Refused; // Refused: this toolkit has no separate windows
    std::string message;

    friend bool operator==(const OpenWindowError &, const OpenWindowError &) = default;
};

// The application's badge: nothing, a count, a text or a dot.
struct AppBadge {
    enum class Kind : std::uint8_t { None = 0, Count = 1, Text = 2, Dot = 3 };
    Kind kind = Kind::None;
    std::uint32_t count = 0;
    std::string text;

    friend bool operator==(const AppBadge &, const AppBadge &) = default;
};

// The application's progress: none, indeterminate, or a fraction (clamped to 0..1
// by the toolkit) in one of three states that backends may show alike.
struct AppProgress {
    enum class Kind : std::uint8_t { None = 0, Indeterminate = 1, Normal = 2, Paused = 3, Error = 4 };
    Kind kind = Kind::None;
    double fraction = 0.0; // Normal, Paused and Error

    friend bool operator==(const AppProgress &, const AppProgress &) = default;
};

// One menu-bar status item as the core installs it.
struct StatusItemSpec {
    std::string id; // names the item
    std::string title;
    std::string tooltip; // empty for none
    std::vector<MenuItem> menu;
    std::optional<Icon> icon;
    std::optional<StatusImage> image;
    std::uint64_t action = 0; // its own menu action id; 0 = none
    bool template_ = false;   // the image is a template the system tints

    friend bool operator==(const StatusItemSpec &, const StatusItemSpec &) = default;
};

struct EditState {
    bool can_cut = false;
    bool can_copy = false;
    bool can_paste = false;
    bool can_select_all = false;

    friend bool operator==(const EditState &, const EditState &) = default;
};

struct UndoState {
    std::string undo_name; // the action names the Undo and Redo items show
    std::string redo_name;
    bool can_undo = false;
    bool can_redo = false;

    friend bool operator==(const UndoState &, const UndoState &) = default;
};

namespace share {

struct ShareAction {
    std::string label;
    std::optional<Symbol> symbol;
    std::uint64_t action = 0; // menu action id

    friend bool operator==(const ShareAction &, const ShareAction &) = default;
};

struct ShareSpec {
    std::string url;  // the text to share; the macOS backend reads it as a URL
    std::string text; // passed to the toolkit unchanged
    std::vector<ShareAction> actions;

    friend bool operator==(const ShareSpec &, const ShareSpec &) = default;
};

} // namespace share

namespace applications {

struct Application {
    std::string url;  // the absolute text of the application's file URL
    std::string name; // its display name

    friend bool operator==(const Application &, const Application &) = default;
};

// What the handlers are asked for.
struct ApplicationQuery {
    enum class Kind : std::uint8_t { Url = 0, Scheme = 1, MimeType = 2, Extension = 3 };
    Kind kind = Kind::Url;
    std::string text;

    friend bool operator==(const ApplicationQuery &, const ApplicationQuery &) = default;
};

// The applications able to handle a URL, scheme, MIME type or file extension.
struct ApplicationHandlers {
    std::vector<Application> applications;
    std::optional<Application> default_; // also in the list

    friend bool operator==(const ApplicationHandlers &, const ApplicationHandlers &) = default;
};

enum class ApplicationError : std::uint8_t { InvalidArgument = 1, NotFound = 2, LaunchFailed = 3 };

// Called once with nothing on success, else the failure; may be moved to another thread.
using OpenCompletion = std::move_only_function<void(std::optional<ApplicationError>)>;

} // namespace applications

struct EncodeOptions {
    ImageFormat format = ImageFormat::Png;
    std::optional<double> quality;                // 0..1 for lossy formats
    std::optional<zox_geometry::Size> max_pixels; // the largest size, in pixels

    friend bool operator==(const EncodeOptions &, const EncodeOptions &) = default;
};

// Metadata read from a held bitmap.
struct ImageProperties {
    std::optional<double> dpi;
    std::vector<std::pair<std::string, std::string>> exif; // key, value text
    std::optional<std::string> original_date;
    std::optional<std::uint16_t> orientation;

    friend bool operator==(const ImageProperties &, const ImageProperties &) = default;
};

} // namespace zox_spec
