#pragma once
// A menu-bar status item (icon or raster image, title, tooltip, menu, click
// action) lowered to the model the core installs. Linux shows no status bar
// item; the core, automation and tests see the model.
#include "zox_pieces/menus/menu_entry.h"

#include "zox_spec/symbol/icon.h"
#include "zox_spec/symbol/status_image.h"
#include "zox_spec/toolkit/app_services.h"

#include "zox_reactive/scope.h"

#include <functional>
#include <optional>
#include <string>

namespace zox_pieces {

class StatusItem {
public:
    // A template image: the menu bar tints it.
    StatusItem icon(zox_spec::Symbol symbol) &&;
    // Drawn as it is.
    StatusItem raster(zox_spec::StatusImage image) &&;
    StatusItem title(TextSource title) &&;
    StatusItem tooltip(TextSource tooltip) &&;
    StatusItem menu(MenuSource menu) &&;
    StatusItem action(std::function<void()> action) &&;

    bool is_template() const { return template_; }

    // Texts and menu read in the caller's tracking context; actions registered with the core.
    zox_spec::StatusItemSpec lower(std::string_view id) const;

private:
    std::optional<zox_spec::Icon> icon_;
    std::optional<TextSource> title_;
    std::optional<TextSource> tooltip_;
    std::optional<MenuSource> menu_;
    std::optional<zox_spec::StatusImage> raster_;
    MenuAction action_;
    bool template_ = false;
};

class StatusItemHandle {
public:
    StatusItemHandle(std::string id, zox_reactive::Scope scope) : id_(std::move(id)), scope_(scope) {}
    const std::string &id() const { return id_; }
    // Ends the item's reactions, then has the core forget the item.
    void remove() const;

private:
    std::string id_;
    zox_reactive::Scope scope_;
};

// Installs the item under the id and keeps it current from a scope of its own
// under the root: lowered again when what it reads changes, sent only when it differs.
StatusItemHandle install_status_item(std::string id, StatusItem item);

} // namespace zox_pieces
