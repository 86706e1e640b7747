#pragma once
// Tree operations of the application: dialogs, images, the application and
// dock menus, launcher shortcuts, system back and the system appearance. Most
// forward one toolkit operation; results of asynchronous requests come back
// as events.
#include "zox_spec/dialog/present_spec.h"
#include "zox_spec/ink/system_color.h"
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/toolbar/launcher_shortcut.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/image_ops.h"

#include "zox_geometry/color/color.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zox_core {

class TreeAppOps {
public:
    virtual ~TreeAppOps() = default;

    virtual void present(std::uint64_t id, const zox_spec::PresentSpec &spec) = 0;
    virtual void dismiss(std::uint64_t id) = 0;

    virtual void decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes bytes) = 0;
    virtual void encode_image(std::uint64_t request, zox_spec::BitmapId id,
                              const zox_spec::EncodeOptions &options) = 0;
    virtual std::optional<zox_spec::ImageProperties> image_properties(zox_spec::BitmapId id) = 0;
    virtual void release_image(zox_spec::BitmapId id) = 0;
    virtual void render_bitmap(std::uint64_t request, zox_spec::BitmapId id,
                               const std::vector<zox_spec::DrawOp> &ops, double width, double height,
                               double scale) = 0;
    virtual void render_pdf(std::uint64_t request, std::vector<zox_spec::PdfPage> pages,
                            const zox_spec::PdfInfo &info) = 0;
    virtual std::vector<zox_spec::ImageFormat> image_encode_formats() = 0;

    // Adds the items' element-id families to the mounted ones, then installs.
    virtual void set_app_menu(const std::vector<zox_spec::MenuItem> &items) = 0;
    virtual void set_dock_menu(const std::vector<zox_spec::MenuItem> &items) = 0;
    // No effect on this backend.
    virtual void set_launcher_shortcuts(const std::vector<zox_spec::LauncherShortcut> &shortcuts) = 0;
    // No effect on this backend: there is no system back control.
    virtual void set_system_back(bool intercept) = 0;

    virtual bool dark_mode() = 0;
    virtual zox_geometry::Color system_color(zox_spec::SystemColor color) = 0;
    virtual void set_appearance(zox_spec::Appearance appearance) = 0;
    virtual void set_app_badge(const zox_spec::AppBadge &badge) = 0;
    virtual zox_spec::Modifiers modifiers() = 0;
    // The main window as PNG bytes, or the toolkit's error text.
    virtual std::expected<std::vector<std::uint8_t>, std::string> snapshot() = 0;
};

} // namespace zox_core
