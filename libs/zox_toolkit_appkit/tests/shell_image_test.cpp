// Icon images for toolbars, menus and status items, and the toolbar items
// that show them.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/status_item/status_items.h"
#include "zox_toolkit_appkit/toolbar/image_for.h"
#include "zox_toolkit_appkit/toolbar/toolbar.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/icon_image.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/render.h"
#include "platform/appkit/toolbar_box.h"
#include "platform/graphics/codecs.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zox_toolkit_appkit::testing {
namespace {

namespace fs = std::filesystem;
using zox_spec::Icon;
using zox_spec::Symbol;

// Image files under ZOX_ASSET_ROOT for the test, and the variable put back after.
class AssetFolder {
public:
    // The folder name carries the process id, so test processes that run at the same time do not
    // write into each other's files.
    AssetFolder() : dir_(fs::temp_directory_path() / ("zox-icons-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        // Both variables point at the one folder, so an icon lookup through either finds the files
        // written here.
        for (const char *v : {"ZOX_ASSET_ROOT", "ZOX_VECTOR_SVG_ROOT"}) {
            // The old value is copied into a std::string before setenv runs, because the pointer
            // from getenv may not survive the change. A variable that was not set gets no entry.
            if (const char *old = std::getenv(v))
                old_.emplace_back(v, old);
            setenv(v, dir_.c_str(), 1);
        }
    }
    ~AssetFolder() {
        // Both variables are unset first and only the saved ones set again, so one that did not
        // exist before ends up absent rather than empty.
        unsetenv("ZOX_ASSET_ROOT");
        unsetenv("ZOX_VECTOR_SVG_ROOT");
        for (auto &[v, old] : old_)
            setenv(v, old.c_str(), 1);
        // The error_code overload reports a failed removal without throwing. An exception leaving
        // a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path write(const std::string &name, const std::string &bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path write_png(const std::string &name) const {
        // Cairo starts a new image surface cleared, so the file is a valid 4 × 4 transparent PNG
        // with nothing drawn. The surface must live until the encoder has read it.
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        auto bytes = platform::graphics::encode_png(s);
        cairo_surface_destroy(s);
        return write(name, std::string(bytes->begin(), bytes->end()));
    }

private:
    fs::path dir_;
    // Holds only variables that had a value. The names are string literals, so keeping bare
    // pointers to them is fine.
    std::vector<std::pair<const char *, std::string>> old_;
};

const char *kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
                   R"(<path d="M4 4h16v16H4z" fill="none" stroke="#000" stroke-width="2"/></svg>)";

// A symbol the icon theme has no icon for: only our outline stands for it.
std::optional<Symbol> unthemed_symbol() {
    // Tries the enum values 0 to 79 and returns the first that has a symbol name, no icon in the
    // theme and an outline of ours. A theme that covers them all gives nullopt, which the caller
    // asserts against.
    for (int i = 0; i < 80; ++i) {
        Symbol s = Symbol(i);
        if (!zox_spec::sf_symbol_name(s).empty() && !pa::theme_has_icon(images::themed_symbol_name(s)) &&
            zox_spec::outline_svg(s))
            return s;
    }
    return std::nullopt;
}

TEST_F(AppKitTest, IconImagesFollowOneRuleForSymbolsSvgsAndFiles) {
    AssetFolder assets;
    fs::path png = assets.write_png("photo.png");
    assets.write("mark.svg", kSvg);
    // The name "broken" exists both as a PNG holding plain text and as an SVG cut off inside its
    // tag, so whichever is picked for Icon::vector("broken"), neither loads.
    assets.write("broken.png", "not an image at all");
    assets.write("broken.svg", "<svg");

    ASSERT_TRUE(pa::theme_has_icon("folder-symbolic")) << "the Adwaita icon theme is installed";
    // The symbol is chosen before the loop calls image_for, because outlines registered there
    // resolve in the theme too, and a later search could pass them over.
    std::optional<Symbol> outline_only = unthemed_symbol();
    ASSERT_TRUE(outline_only);
    std::string outline_name = zox_spec::image_name(*outline_only) + "-symbolic";

    // In each wanted image either the icon name or the file is filled, not both. The last field is
    // the label handed to image_for, and nullopt means that no image may come back.
    struct Case {
        const char *what;
        Icon icon;
        std::optional<pa::IconImage> want;
    };
    const Case cases[] = {
        {"a themed symbol is the theme's symbolic icon", Symbol::Folder,
         pa::IconImage{"folder-symbolic", "", "L"}},
        {"a symbol the theme lacks is our outline", *outline_only, pa::IconImage{outline_name, "", "L"}},
        {"an SVG is registered as a template", Icon::vector("mark"),
         pa::IconImage{"zox_vector_mark-symbolic", "", "L"}},
        {"an image file is shown as it is", Icon::vector("photo"), pa::IconImage{"", png.string(), "L"}},
        {"no file gives no image", Icon::vector("nowhere"), std::nullopt},
        {"a file that does not load gives no image", Icon::vector("broken"), std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<pa::IconImage> got = toolbar::image_for(c.icon, "L");
        EXPECT_EQ(got, c.want) << c.what << ": got "
                               << (got ? got->icon_name + " | " + got->file : "nothing");
        // Reads the two images only when both exist. If just one does, the comparison above has
        // already failed.
        if (got && c.want) {
            // An image with an icon name is a template, to be tinted, while one shown from a file,
            // such as photo.png, is not.
            EXPECT_EQ(got->template_image(), !c.want->icon_name.empty()) << c.what;
        }
    }
    // The registered names resolve in the icon theme: GTK finds and tints them.
    EXPECT_TRUE(pa::theme_has_icon(outline_name));
    EXPECT_TRUE(pa::theme_has_icon("zox_vector_mark-symbolic"));
}

// The label is built from the identifier, so the checks can tell which item a text came from: "b"
// gives "Label b".
zox_spec::ToolbarItem icon_item(std::string id, zox_spec::ToolbarItemKind kind, std::optional<Icon> icon,
                                std::uint64_t action) {
    zox_spec::ToolbarItem i;
    i.identifier = id;
    i.label = "Label " + id;
    i.kind = std::move(kind);
    i.icon = std::move(icon);
    i.action = action;
    return i;
}

zox_spec::ToolbarOp insert(zox_spec::ToolbarItem item, std::size_t at) {
    return zox_spec::ToolbarOp{zox_spec::ToolbarOp::Insert{std::move(item), at}};
}

TEST_F(AppKitTest, ToolbarItemsShowTheirIconsAndFallBackToTheirLabels) {
    using K = zox_spec::ToolbarItemKind;
    zox_spec::WindowOptions options;
    options.title = "Icons";
    options.width = 600;
    options.height = 200;
    zox_spec::NativeView view = *toolkit().open_window(70, options, false);
    pa::Widget *window = windows::window_for(widget_of(view));
    zox_spec::MenuItem open = zox_spec::MenuItem::item("Open", 41);
    zox_spec::ToolbarItem tipped = icon_item("tip", K{K::Button{}}, std::nullopt, 5);
    tipped.tooltip = "Own tip";
    // All six inserts go in one edit. Each index equals the number of inserts before it, 0 to 5,
    // so every item lands at the end.
    ASSERT_TRUE(toolkit().edit_toolbar(
        view,
        {insert(icon_item("b", K{K::Button{}}, Symbol::Folder, 1), 0),
         insert(icon_item("missing", K{K::Button{}}, Icon::vector("nowhere"), 2), 1),
         insert(icon_item("t", K{K::Toggle{true}}, Symbol::Folder, 3), 2),
         insert(icon_item("g", K{K::Segmented{{{"One", Symbol::Folder}, {"Two", {}}, {"Three", {}}}, 1}},
                          std::nullopt, 4),
                3),
         insert(icon_item("m", K{K::Menu{{open}}}, std::nullopt, 0), 4), insert(tipped, 5)}));
    // Looks the widget up on each call instead of keeping a pointer, so checks after
    // update_toolbar see whatever the bar holds by then.
    auto item = [&](const char *id) { return toolbar::item_widget(window, id); };

    EXPECT_EQ(pa::icon_image_shown(item("b")), "folder-symbolic");
    EXPECT_EQ(pa::bar_label(item("b")), "Label b");
    EXPECT_EQ(pa::tooltip(item("b")), "Label b") << "the label is the tooltip when the item has none";
    EXPECT_EQ(pa::tooltip(item("tip")), "Own tip");
    EXPECT_EQ(pa::icon_image_shown(item("missing")), "") << "an icon that does not load leaves the label";
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(item("missing"))), "Label missing");
    EXPECT_EQ(pa::icon_image_shown(item("t")), "folder-symbolic");
    EXPECT_TRUE(pa::bar_toggle_on(item("t")));

    // Segments: at least 44 × 24 each, the icon or else the label, the label as tooltip.
    pa::Widget *first = gtk_widget_get_first_child(item("g"));
    ASSERT_NE(first, nullptr);
    pa::Widget *second = gtk_widget_get_next_sibling(first);
    int w = 0, h = 0;
    gtk_widget_get_size_request(first, &w, &h);
    EXPECT_EQ(std::pair(w, h), std::pair(44, 24));
    EXPECT_EQ(pa::icon_image_shown(first), "folder-symbolic");
    EXPECT_EQ(pa::tooltip(first), "One");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(second)), "Two");
    // Segments count from 0: the 1 given to K::Segmented selects "Two".
    EXPECT_EQ(pa::bar_segment(item("g")), 1u);

    // A menu item pops its menu below it; the chosen entry fires its action.
    events.clear();
    pa::bar_click(item("m"));
    EXPECT_EQ(pa::open_menu_sections(item("m")), (std::vector<std::vector<std::string>>{{"Open"}}));
    // The entry is chosen by its action id, 41, not by its position, and only while the menu
    // opened by bar_click is up.
    EXPECT_TRUE(pa::choose_open_menu_item(item("m"), 41));
    // Runs what is queued in the main loop before the events are read, so an action delivered from
    // there is counted.
    pa::drain_main_loop();
    bool fired = false;
    for (auto &[node, e] : events)
        fired = fired || e == zox_spec::Event(zox_spec::Event::MenuAction{41});
    EXPECT_TRUE(fired);

    // A label patch keeps the icon and relabels for assistive technologies.
    EXPECT_TRUE(
        toolkit().update_toolbar(view, {"b", zox_spec::ToolbarPatch::Label{"Renamed", std::nullopt}}));
    EXPECT_EQ(pa::icon_image_shown(item("b")), "folder-symbolic");
    EXPECT_EQ(pa::bar_label(item("b")), "Renamed");
    // The item was made without a tooltip, so the fallback follows the new label.
    EXPECT_EQ(pa::tooltip(item("b")), "Renamed");
    toolkit().release(view);
    windows::reset();
}

TEST(StatusIcons, AStatusItemWithoutABitmapKeepsItsIconImageDescribedByItsTooltip) {
    // This test has no fixture, so it starts the GUI itself.
    pa::testing::start_gui();
    zox_spec::StatusItemSpec spec;
    spec.id = "s";
    spec.tooltip = "Sync";
    spec.icon = Symbol::Folder;
    status_item::set_items({spec});
    ASSERT_EQ(status_item::shown().size(), 1u);
    ASSERT_TRUE(status_item::shown()[0].icon);
    EXPECT_EQ(status_item::shown()[0].icon->icon_name, "folder-symbolic");
    EXPECT_EQ(status_item::shown()[0].icon->description, "Sync");
    // A bitmap of the right size stands in for the icon.
    spec.image = zox_spec::StatusImage{2, 2, 1.0, std::vector<std::uint8_t>(16, 255)};
    // 2 × 2 pixels of 4 bytes make 16, just the size of the buffer, so the bitmap wins although
    // the spec still has its icon.
    status_item::set_items({spec});
    EXPECT_EQ(status_item::shown()[0].image, status_item::ImageSource::Bitmap);
    EXPECT_FALSE(status_item::shown()[0].icon);
    // The item list outlives the test, so it is emptied for the next one.
    status_item::set_items({});
}

} // namespace
} // namespace zox_toolkit_appkit::testing
