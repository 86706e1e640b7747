// Sharing on GTK with the user's input (XTEST): the popover at its anchor with
// Copy and the application's actions, what Copy leaves on the clipboard, a
// picked action reaching the core, and the ways it is dismissed.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/windows/windows.h"

#include "platform/appkit/app_window.h"
#include "platform/appkit/application.h"
#include "platform/appkit/clipboard.h"
#include "platform/appkit/share_popover.h"
#include "platform/appkit/testing/synth.h"

#include "zox_localization/locale/state.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace zox_toolkit_appkit::testing {
namespace {

namespace fs = std::filesystem;
using zox_spec::Event;
using zox_spec::NativeView;
using zox_spec::share::ShareAction;
using zox_spec::share::ShareSpec;

// Depth-first search that tests the widget itself before its children, so a label passed in comes
// straight back. The first match in child order wins, and null means nothing in the subtree has
// the type or derives from it.
pa::Widget *descendant(pa::Widget *w, GType type) {
    if (g_type_is_a(G_OBJECT_TYPE(w), type))
        return w;
    for (pa::Widget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (pa::Widget *found = descendant(c, type))
            return found;
    return nullptr;
}

// Tests tell entries apart by this text, taken from the first label found in the button. An entry
// without a label gives an empty string.
std::string title_of(pa::Widget *button) {
    pa::Widget *label = descendant(button, GTK_TYPE_LABEL);
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

// The theme icon an entry shows, empty for none.
std::string icon_of(pa::Widget *button) {
    pa::Widget *image = descendant(button, GTK_TYPE_IMAGE);
    // GTK returns null for an image that was not set from a named icon, and a std::string cannot
    // be built from null. Both that and a missing image end as an empty string.
    const char *name = image ? gtk_image_get_icon_name(GTK_IMAGE(image)) : nullptr;
    return name ? name : "";
}

std::vector<std::string> shown_titles() {
    std::vector<std::string> out;
    for (pa::Widget *b : pa::share_popover_buttons())
        out.push_back(title_of(b));
    return out;
}

// Gives the first entry of that title, or null when none has it; pick turns the null into a failed
// assertion.
pa::Widget *shown_button(const std::string &title) {
    for (pa::Widget *b : pa::share_popover_buttons())
        if (title_of(b) == title)
            return b;
    return nullptr;
}

std::optional<std::string> clipboard_text() {
    // The outer optional says whether the callback has run, the inner one is its answer. With a
    // single level, a clipboard without text could not be told from a read still under way.
    std::optional<std::optional<std::string>> got;
    pa::clipboard_read_text([&](std::optional<std::string> t) { got = std::move(t); });
    spin_until([&] { return got.has_value(); });
    return got ? *got : std::nullopt;
}

// Reads like clipboard_text, but a failed read, a timeout and empty content all come back as an
// empty string. Tests therefore check clipboard_offers separately.
std::string clipboard_bytes(const std::string &mime) {
    std::optional<std::optional<std::vector<std::uint8_t>>> got;
    pa::clipboard_read(mime, 1 << 20,
                       [&](std::optional<std::vector<std::uint8_t>> b) { got = std::move(b); });
    spin_until([&] { return got.has_value(); });
    // Built from the iterator range rather than a C string, so that the zero bytes inside a PNG
    // survive.
    return got && *got ? std::string((*got)->begin(), (*got)->end()) : std::string();
}

// Compares the announced MIME names exactly and reads no content.
bool clipboard_offers(const std::string &mime) {
    auto mimes = pa::clipboard_formats().mimes;
    return std::find(mimes.begin(), mimes.end(), mime) != mimes.end();
}

// A window with an anchor view in its middle, the user's input on it, and a
// scratch folder for files to share.
class ShareTest : public AppKitTest {
protected:
    void SetUp() override {
        AppKitTest::SetUp();
        anchor = add("zox.container", std::any(), {260, 150, 80, 30});
        // The input is made here and not with the fixture, because it needs the window that the
        // base set-up provides.
        synth.emplace(window);
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown deletes.
        folder = fs::path(scratch ? scratch : fs::temp_directory_path().string()) /
                 ("share-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // A test that stopped early can leave its popover up. It is popped down and the loop
        // drained before the windows it may hang on are reset.
        if (pa::Widget *p = pa::share_popover_open())
            gtk_popover_popdown(GTK_POPOVER(p));
        pa::drain_main_loop();
        windows::reset();
        pa::drain_main_loop();
        pa::app_forget();
        synth.reset();
        fs::remove_all(folder);
        AppKitTest::TearDown();
    }

    bool share(ShareSpec spec, std::optional<NativeView> at) {
        bool shown = toolkit().share(spec, at);
        if (shown) {
            // Waits for entries as well as for the popover, since the tests take front() of the
            // button list. EXPECT is used because the function still has to return a value.
            EXPECT_TRUE(spin_until([] { return pa::share_popover_open() && !shown_titles().empty(); }));
        }
        pa::testing::Synth::pump(100); // the popover maps and takes the pointer grab
        return shown;
    }
    // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
    void pick(const std::string &title) {
        pa::Widget *b = shown_button(title);
        ASSERT_NE(b, nullptr) << title << " is not shown";
        // The click lands 10 pixels in from the left edge at half height, so it hits the entry
        // whatever its width.
        synth->click(b, 10, pa::height(b) / 2.0);
        ASSERT_TRUE(spin_until([] { return !pa::share_popover_open(); })) << "the popover stayed up";
    }
    // The ids of all the actions reported since the test began, in order. Nothing in this class
    // clears the events, so a stray action from an earlier step shows up too.
    std::vector<std::uint64_t> menu_actions() const {
        std::vector<std::uint64_t> out;
        for (const auto &[node, e] : events)
            if (const auto *m = e.get_if<Event::MenuAction>())
                out.push_back(m->action);
        return out;
    }

    NativeView anchor{};
    std::optional<pa::testing::Synth> synth;
    fs::path folder;
};

TEST_F(ShareTest, ThePopoverListsCopyThenTheApplicationsActionsBelowItsAnchor) {
    ShareSpec spec{
        "https://example.org/a",
        "",
        {ShareAction{"Send to Notes", std::nullopt, 41}, ShareAction{"Post", zox_spec::Symbol::Share, 42}}};
    ASSERT_TRUE(share(spec, anchor));
    // Copy's title is looked up in the current language, while the application's titles must
    // appear as given and in the order of the spec.
    EXPECT_EQ(shown_titles(),
              (std::vector<std::string>{zox_localization::t("zox_copy"), "Send to Notes", "Post"}));
    EXPECT_EQ(icon_of(shown_button("Send to Notes")), "");
    EXPECT_EQ(icon_of(shown_button("Post")), images::symbol_icon_name(zox_spec::Symbol::Share));
    // Without this check the comparison above would also hold if the symbol had no icon name and
    // the entry no icon.
    EXPECT_FALSE(icon_of(shown_button("Post")).empty());

    // On the screen: right below the anchor, centred on it.
    pa::Widget *a = widget_of(anchor);
    // The middle of the anchor's lower edge in screen coordinates, where both of the position
    // checks start from.
    auto [bottom_x, bottom_y] = synth->screen_point(a, pa::width(a) / 2.0, pa::height(a));
    pa::Widget *popover = pa::share_popover_open();
    auto [px, py] = synth->screen_point(popover, pa::width(popover) / 2.0, 0);
    // The height is checked on the first entry and not on the popover itself; the 40 pixels allow
    // for what the popover draws above its entries.
    auto [fx, fy] = synth->screen_point(pa::share_popover_buttons().front(), 0, 0);
    EXPECT_GE(fy, bottom_y) << "the entries start below the anchor";
    EXPECT_LE(fy, bottom_y + 40) << "the entries start right below the anchor";
    EXPECT_NEAR(px, bottom_x, 3) << "the popover is centred on the anchor";
    (void)py;
    (void)fx;
    EXPECT_EQ(pa::last_share()->answer, pa::ShareAnswer::Shown);

    // A second share replaces the first, which ends cancelled.
    ASSERT_TRUE(share(ShareSpec{"", "Other", {ShareAction{"Keep", std::nullopt, 43}}}, anchor));
    // Neither of the first share's actions may be left in the list.
    EXPECT_EQ(shown_titles(), (std::vector<std::string>{zox_localization::t("zox_copy"), "Keep"}));
    EXPECT_EQ(pa::last_share()->items.text, "Other");
}

TEST_F(ShareTest, NothingIsShownForWhatCannotBeSharedOrAnchored) {
    // The widget has no parent to own it, so the test holds a reference until the cases are done.
    pa::Widget *loose = pa::hold(pa::flipped_new());
    struct Case {
        const char *name;
        ShareSpec spec;
        std::optional<NativeView> at;
    };
    // The first case has a URL with no scheme. The second shows that an action alone is nothing to
    // share while both URL and text are empty.
    const std::vector<Case> cases{
        {"a plain word as the URL", {"example", "", {}}, anchor},
        {"nothing to share", {"", "", {ShareAction{"Post", std::nullopt, 42}}}, anchor},
        {"an anchor in no window", {"https://example.org", "", {}}, view_of(loose)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The helper pumps the loop for 100 ms even after a refusal, so a popover that came up
        // late would be caught by the next check.
        EXPECT_FALSE(share(c.spec, c.at));
        EXPECT_EQ(pa::share_popover_open(), nullptr);
    }
    pa::unhold(loose);
}

TEST_F(ShareTest, CopyPutsTheItemsOnTheClipboardInTheirForms) {
    // A small image file, to be shared as a file and as an image.
    const fs::path png = folder / "dot image.png";
    {
        // One opaque red pixel in RGBA, which makes a row of 4 bytes, the stride given below.
        const guchar pixels[4] = {255, 0, 0, 255};
        g_autoptr(GBytes) bytes = g_bytes_new(pixels, sizeof pixels);
        g_autoptr(GdkTexture) t = gdk_memory_texture_new(1, 1, GDK_MEMORY_R8G8B8A8, bytes, 4);
        ASSERT_TRUE(gdk_texture_save_to_png(t, png.c_str()));
    }
    // The space in the file name becomes %20 here, so the expected texts hold the escaped form.
    g_autofree char *png_uri = g_filename_to_uri(png.c_str(), nullptr, nullptr);
    const fs::path txt = folder / "notes.txt";
    std::FILE *f = std::fopen(txt.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("notes", f);
    std::fclose(f);
    g_autofree char *txt_uri = g_filename_to_uri(txt.c_str(), nullptr, nullptr);

    struct Case {
        const char *name;
        ShareSpec spec;
        std::string text;
        std::string uris; // the text/uri-list, empty when not offered
        bool image;
    };
    // The pattern: the plain text is the given text if there is one, else the URL. A URL is also
    // offered as a uri-list whose line ends in CR LF, and the PNG file as an image on top of that.
    const std::vector<Case> cases{
        {"a text", {"", "Hello, world", {}}, "Hello, world", "", false},
        {"a link",
         {"https://example.org/a?b=1", "", {}},
         "https://example.org/a?b=1",
         "https://example.org/a?b=1\r\n",
         false},
        {"a link with a text",
         {"https://example.org/a", "Read this", {}},
         "Read this",
         "https://example.org/a\r\n",
         false},
        {"a file", {txt_uri, "", {}}, txt_uri, std::string(txt_uri) + "\r\n", false},
        {"an image file", {png_uri, "", {}}, png_uri, std::string(png_uri) + "\r\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts "xxx" on the clipboard first, so that content left by the case before cannot pass
        // for this one's.
        pa::clipboard_set({{pa::kClipboardText, std::make_shared<const std::vector<std::uint8_t>>(3, 'x')}});
        ASSERT_TRUE(share(c.spec, anchor));
        pick(zox_localization::t("zox_copy"));
        EXPECT_EQ(pa::last_share()->answer, pa::ShareAnswer::Copied);
        EXPECT_EQ(clipboard_text(), c.text);
        EXPECT_EQ(clipboard_offers("text/uri-list"), !c.uris.empty());
        if (!c.uris.empty()) {
            EXPECT_EQ(clipboard_bytes("text/uri-list"), c.uris);
        }
        EXPECT_EQ(clipboard_offers("image/png"), c.image);
        if (c.image) {
            // A PNG begins with one byte that is no letter and then the letters PNG, hence
            // position 1.
            EXPECT_EQ(clipboard_bytes("image/png").find("PNG"), 1u) << "PNG bytes";
        }
    }
    EXPECT_TRUE(menu_actions().empty()) << "Copy runs no action of the application";
}

TEST_F(ShareTest, APickedActionReachesTheCoreWithItsId) {
    ShareSpec spec{"https://example.org/a",
                   "",
                   {ShareAction{"Send to Notes", std::nullopt, 41}, ShareAction{"Post", std::nullopt, 42}}};
    ASSERT_TRUE(share(spec, anchor));
    pick("Post");
    // Lets a report still in the queue arrive before the events are counted.
    pa::drain_main_loop();
    // The whole list is compared: 42 came once and 41, the entry not picked, not at all.
    EXPECT_EQ(menu_actions(), (std::vector<std::uint64_t>{42}));
    ASSERT_TRUE(pa::last_share());
    EXPECT_EQ(pa::last_share()->answer, pa::ShareAnswer::Picked);
    EXPECT_EQ(pa::last_share()->picked, 42u);
    EXPECT_EQ(pa::last_share()->items.url, "https://example.org/a");
}

TEST_F(ShareTest, EscapeAClickAwayOrTheAnchorGoingCancelsAndRunsNothing) {
    struct Case {
        const char *name;
        std::function<void(NativeView)> dismiss;
    };
    // The click at 20, 20 misses both the anchor, which starts at 100, 100, and the popover below
    // it.
    const std::vector<Case> cases{
        {"Escape", [this](NativeView) { synth->tap("Escape"); }},
        {"a click beside the popover", [this](NativeView) { synth->click(window, 20, 20); }},
        {"the anchor released", [](NativeView at) { toolkit().release(at); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an anchor of its own, because the last one releases it.
        NativeView at = add("zox.container", std::any(), {100, 100, 80, 30});
        pa::clipboard_set({{pa::kClipboardText, std::make_shared<const std::vector<std::uint8_t>>(3, 'x')}});
        ASSERT_TRUE(share(ShareSpec{"", "Hello", {ShareAction{"Post", std::nullopt, 42}}}, at));
        c.dismiss(at);
        ASSERT_TRUE(spin_until([] { return !pa::share_popover_open(); })) << "the popover stayed up";
        // Gives a late copy or action time to show before the checks that there was none.
        pa::testing::Synth::pump(50);
        EXPECT_EQ(pa::last_share()->answer, pa::ShareAnswer::Cancelled);
        EXPECT_TRUE(menu_actions().empty());
        EXPECT_EQ(clipboard_text(), "xxx") << "nothing was copied";
        EXPECT_TRUE(pa::share_popover_buttons().empty());
    }
}

// Without an anchor the popover points near the top-right corner of the
// application's active window, and without one nothing is shown.
TEST_F(ShareTest, WithoutAnAnchorItShowsInTheActiveWindowOnly) {
    zox_spec::WindowOptions options;
    options.title = "Doc";
    options.width = 320;
    options.height = 200;
    auto content = toolkit().open_window(90, options, false);
    ASSERT_TRUE(content.has_value());
    pa::Widget *doc = windows::window_for(widget_of(*content));
    pa::settle(widget_of(*content));
    ShareSpec spec{"https://example.org", "", {}};
    pa::testing::Synth back(window); // the test's own window takes the keyboard
    // The change of keyboard focus goes through the display server, so the test waits for it
    // before it shares.
    ASSERT_TRUE(spin_until([&] { return !pa::app_window_active(doc); }));
    EXPECT_FALSE(share(spec, std::nullopt));
    EXPECT_EQ(pa::share_popover_open(), nullptr);

    pa::testing::Synth focus(doc); // gives the document window the keyboard
    ASSERT_TRUE(spin_until([&] { return pa::app_window_active(doc); }));
    ASSERT_TRUE(share(spec, std::nullopt));
    pa::Widget *inside = pa::app_window_content(doc);
    // The expected point is 30 pixels in from the right edge of the content and 30 down: x is 290
    // if the content is 320 wide.
    auto [corner_x, corner_y] = synth->screen_point(inside, pa::width(inside) - 30, 30);
    pa::Widget *popover = pa::share_popover_open();
    // The popover must belong to the document window, although the input was first made for the
    // test's own window.
    EXPECT_EQ(gtk_widget_get_root(popover), GTK_ROOT(doc));
    auto [px, py] = synth->screen_point(popover, pa::width(popover) / 2.0, 0);
    auto [fx, fy] = synth->screen_point(pa::share_popover_buttons().front(), 0, 0);
    EXPECT_NEAR(px, corner_x, 3);
    EXPECT_GE(fy, corner_y);
    EXPECT_LE(fy, corner_y + 40);
    (void)py;
    (void)fx;
}

} // namespace
} // namespace zox_toolkit_appkit::testing
