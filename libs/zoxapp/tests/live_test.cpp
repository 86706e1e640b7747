// The editor program in this process over the GTK backend and its real web
// view, read through the page: a file handed to the application shows in the
// editing surface and names the window; an edit marks it, Save writes it in
// place, a file changed on disk is left alone with the page's conflict notice,
// and closing over unsaved work asks in the page before the window goes.
// Beside it, the options the entry gives the main window.
#include "live_editor.h"

#include "zox/image/window_image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kSurface =
    "ZoxCodeMirror.EditorView.findFromDOM(document.querySelector('.surface .cm-editor'))";
const std::string kText = kSurface + ".state.doc.toString()";

// Statements that insert text at a line (from 0) and column, as an edit of the page's own.
std::string inserted(const std::string &text, int line, int ch) {
    return "const v = " + kSurface + "; v.dispatch({changes: {from: v.state.doc.line(" +
           std::to_string(line + 1) + ").from + " + std::to_string(ch) + ", insert: " + json(text).dump() +
           "}});";
}
const std::string kNotices =
    "[...document.querySelectorAll('.notices .notice')].map((n) => n.firstChild.textContent)";

std::string clicked(const std::string &selector, const std::string &text) {
    return "const b = [...document.querySelectorAll('" + selector + "')].find((e) => e.textContent === '" +
           text + "' || e.getAttribute('aria-label') === '" + text +
           "'); if (!b) return false; b.click(); return true;";
}

// The main window's options as the entry hands them to the launch: only
// catalog, title function, sizes and version differ from the defaults.
TEST(WindowOptions, TheEditorsMainWindow) {
    zox::LaunchOptions options = zoxapp::res::window_options();
    const zox_spec::WindowOptions defaults;
    EXPECT_EQ(options.window.width, 1136);
    EXPECT_EQ(options.window.height, 756);
    ASSERT_TRUE(options.window.min_size);
    EXPECT_EQ(options.window.min_size->width, 320);
    EXPECT_EQ(options.window.min_size->height, 400);
    EXPECT_EQ(options.window.version_text, "0.1.1");
    EXPECT_EQ(options.window.title, defaults.title) << "the title function replaces it at launch";
    ASSERT_TRUE(options.title);
    ASSERT_TRUE(options.catalog);
    EXPECT_EQ(options.catalog->source_locale, "en");
    ASSERT_EQ(options.catalog->sources.size(), 2u);
    EXPECT_EQ(options.catalog->sources[0].locale, "en");
    EXPECT_EQ(options.catalog->sources[1].locale, "fr");
    zox_spec::WindowOptions rest = options.window;
    rest.width = defaults.width;
    rest.height = defaults.height;
    rest.min_size = defaults.min_size;
    rest.version_text = defaults.version_text;
    EXPECT_TRUE(rest == defaults) << "no other field changed";
}

TEST(LiveEditor, AFileOpensEditsSavesInPlaceAndKeepsAChangeOnDisk) {
    const char *base = std::getenv("ZOX_TEST_SCRATCH");
    const fs::path scratch = fs::path(base ? base : fs::temp_directory_path().string()) / "live";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "docs");
    zoxapp::live::prepare_environment(scratch.string());
    setenv("ZOX_ASSET_ROOT", (fs::path(ZOX_BUILD_RESOURCES) / "assets").c_str(), 0);
    const fs::path file = scratch / "docs" / "notes.md";
    std::ofstream(file, std::ios::binary) << "# Notes\n\nfirst line\n";

    bool ran = false;
    const int status = zoxapp::live::run([&](zoxapp::live::Session &s) {
        ran = true;
        s.open_files({file.string()});
        ASSERT_TRUE(s.page_shows(kText, json("# Notes\n\nfirst line\n").dump()))
            << s.page("return " + kText + ";").value_or("<no answer>");
        EXPECT_TRUE(s.page_shows("document.title", json("notes.md — Zox Editor").dump()));
        EXPECT_TRUE(zoxapp::live::spin_until([&] { return s.window_title() == "notes.md — Zox Editor"; }))
            << s.window_title();

        // Pictures of the window from the facade: the content, and the window with its frame.
        EXPECT_EQ(zox::window_image_support(), zox_spec::Support::Native);
        for (const auto what : {zox::WindowImage::Content, zox::WindowImage::Chrome}) {
            SCOPED_TRACE(what == zox::WindowImage::Content ? "content" : "chrome");
            // The backend pictures the window's last drawn frame: while a redraw
            // is queued (the caret blinks) there is none until the next frame.
            std::expected<std::vector<std::uint8_t>, std::string> png =
                std::unexpected(std::string("not tried"));
            zoxapp::live::spin_until(
                [&] {
                    png = zox::capture(what);
                    return png.has_value();
                },
                3000);
            ASSERT_TRUE(png) << png.error();
            ASSERT_GT(png->size(), 8u);
            EXPECT_EQ(std::string(png->begin(), png->begin() + 8), "\x89PNG\r\n\x1a\n");
        }

        // An edit marks the document in the page and in the window's title.
        s.page(inserted(" again", 2, 10));
        EXPECT_TRUE(s.page_shows("document.title", json("notes.md \u2022 — Zox Editor").dump()));
        EXPECT_TRUE(zoxapp::live::spin_until([&] {
            return s.window_title() == "notes.md \u2022 — Zox Editor";
        })) << s.window_title();

        // The toolbar's Save writes the file in place, and the mark goes.
        ASSERT_EQ(s.page(clicked(".toolbar button", "Save")), "true");
        EXPECT_TRUE(zoxapp::live::spin_until([&] { return read(file) == "# Notes\n\nfirst line again\n"; }))
            << read(file);
        EXPECT_TRUE(s.page_shows("document.title", json("notes.md — Zox Editor").dump()));
        EXPECT_TRUE(zoxapp::live::spin_until([&] { return s.window_title() == "notes.md — Zox Editor"; }));
        EXPECT_TRUE(fs::is_regular_file(file));
        for (const auto &e : fs::directory_iterator(scratch / "docs"))
            EXPECT_EQ(e.path().filename(), "notes.md") << "left beside the file";

        // Another program writes the file: the next save leaves its bytes and
        // the page tells why.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "changed elsewhere\n";
        s.page(inserted("!", 0, 7));
        ASSERT_EQ(s.page(clicked(".toolbar button", "Save")), "true");
        EXPECT_TRUE(s.page_shows(
            kNotices + ".includes('The file has changed on disk. Use Save as to keep both versions.')",
            "true"))
            << s.page("return " + kNotices + ";").value_or("<no answer>");
        EXPECT_EQ(read(file), "changed elsewhere\n");
        EXPECT_TRUE(s.page_shows("document.title", json("notes.md \u2022 — Zox Editor").dump()));

        // Closing over unsaved work: the page asks, and the window stays
        // until the user discards.
        s.close();
        EXPECT_TRUE(s.page_shows(
            "document.querySelector('.dialog p') && document.querySelector('.dialog p').textContent",
            json("Unsaved changes").dump()));
        zoxapp::live::spin_until([] { return false; }, 300);
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(s.window)));
        EXPECT_EQ(s.page(clicked(".dialog button", "Discard changes")), "true");
    });
    EXPECT_TRUE(ran) << "the editor's web view never showed";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(file), "changed elsewhere\n");
}

} // namespace
