// The tree's application operations: forwards to the toolkit, and the menu
// families automation accepts as mounted.
#include "zox_core/ids/element_id.h"
#include "zox_core/tree/tree.h"

namespace zox_core {

namespace {
// Walks submenus depth first and adds the family of each action that has an id. A submenu's own id
// is not recorded, and an action without an id is skipped. The set drops duplicates: two actions
// of one family, even in different submenus, leave one entry.
void collect_menu_families(const std::vector<zox_spec::MenuItem> &items,
                           std::set<std::string, std::less<>> &out) {
    for (const auto &item : items) {
        if (item.kind == zox_spec::MenuItem::Kind::Submenu)
            collect_menu_families(item.children, out);
        else if (item.kind == zox_spec::MenuItem::Kind::Action && item.id)
            out.emplace(element_id::family_of(*item.id));
    }
}
} // namespace

void Tree::present(std::uint64_t id, const zox_spec::PresentSpec &spec) {
    toolkit_.present(id, spec);
}
void Tree::dismiss(std::uint64_t id) {
    toolkit_.dismiss(id);
}
void Tree::decode_image(std::uint64_t request, zox_spec::BitmapId id, zox_spec::SharedBytes bytes) {
    // The bytes are handed over by move, so a large image is not copied on its way to the toolkit.
    toolkit_.decode_image(request, id, std::move(bytes));
}
void Tree::encode_image(std::uint64_t request, zox_spec::BitmapId id,
                        const zox_spec::EncodeOptions &options) {
    toolkit_.encode_image(request, id, options);
}
std::optional<zox_spec::ImageProperties> Tree::image_properties(zox_spec::BitmapId id) {
    return toolkit_.image_properties(id);
}
void Tree::release_image(zox_spec::BitmapId id) {
    toolkit_.release_image(id);
}
void Tree::render_bitmap(std::uint64_t request, zox_spec::BitmapId id,
                         const std::vector<zox_spec::DrawOp> &ops, double width, double height,
                         double scale) {
    toolkit_.render_bitmap(request, id, ops, width, height, scale);
}
void Tree::render_pdf(std::uint64_t request, std::vector<zox_spec::PdfPage> pages,
                      const zox_spec::PdfInfo &info) {
    toolkit_.render_pdf(request, std::move(pages), info);
}
std::vector<zox_spec::ImageFormat> Tree::image_encode_formats() {
    return toolkit_.encode_formats();
}
void Tree::set_app_menu(const std::vector<zox_spec::MenuItem> &items) {
    // Families are only added here, so those of an earlier menu stay accepted after a new one is
    // set. They are recorded before the toolkit gets the menu, so they are known by the time it is
    // shown.
    collect_menu_families(items, mounted_families_);
    toolkit_.set_app_menu(items);
}
void Tree::set_dock_menu(const std::vector<zox_spec::MenuItem> &items) {
    // Unlike the app menu, the dock menu adds nothing to the mounted families.
    toolkit_.set_dock_menu(items);
}
void Tree::set_launcher_shortcuts(const std::vector<zox_spec::LauncherShortcut> &) {}
void Tree::set_system_back(bool) {}
bool Tree::dark_mode() {
    return toolkit_.dark_mode();
}
zox_geometry::Color Tree::system_color(zox_spec::SystemColor color) {
    return toolkit_.system_color(color);
}
void Tree::set_appearance(zox_spec::Appearance appearance) {
    toolkit_.set_appearance(appearance);
}
void Tree::set_app_badge(const zox_spec::AppBadge &badge) {
    toolkit_.set_app_badge(badge);
}
zox_spec::Modifiers Tree::modifiers() {
    return toolkit_.modifiers();
}
std::expected<std::vector<std::uint8_t>, std::string> Tree::snapshot() {
    const NodeData *root = node(root_node());
    // The window is named by the root node's view. With no root, or a root that has no view, a
    // default-constructed handle is passed and the toolkit decides the result; its error text goes
    // back to the caller unchanged.
    return toolkit_.snapshot_window(root && root->view ? *root->view : zox_spec::NativeView{});
}

} // namespace zox_core
