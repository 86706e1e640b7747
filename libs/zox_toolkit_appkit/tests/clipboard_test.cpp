#include "appkit_fixture.h"

#include "zox_toolkit_appkit/transfer/pasteboard.h"

#include "platform/appkit/clipboard.h"

#include "zox_part_clipboard/clipboard/text.h"
#include "zox_part_clipboard/clipboard/transfer.h"

#include <gtk/gtk.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zox_toolkit_appkit::testing {
namespace {

namespace clip = zox_part_clipboard;
using ClipboardTest = AppKitTest;

clip::Data bytes(std::string_view text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}
std::string text_of(const clip::Data &d) {
    return std::string(d->begin(), d->end());
}

// A tiny PNG's first bytes stand for an image: the clipboard never decodes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("IHDR\0\0\0\x01", 8);
const std::string kFiles = "file:///tmp/a%20file.txt\r\nfile:///tmp/b.png\r\n";

clip::Content sample() {
    clip::Content c;
    c.representations.emplace_back("text/plain", bytes("héllo clipboard"));
    c.representations.emplace_back("image/png", bytes(kPng));
    c.representations.emplace_back("text/uri-list", bytes(kFiles));
    return c;
}

// Polls the future while the main loop turns, as the main thread's executor would.
template <class T> std::optional<T> drive(zox_async::Future<T> &future, gint64 us = 5'000'000) {
    gint64 until = g_get_monotonic_time() + us;
    zox_async::Waker waker = zox_async::Waker::noop(); // the context keeps a reference
    zox_async::Context cx(waker);
    for (;;) {
        auto p = future.poll(cx);
        if (p.is_ready())
            return p.take();
        if (g_get_monotonic_time() >= until)
            return std::nullopt;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(500);
    }
}

// The display clipboard answers through the X server, and from another process.
constexpr int kClipboardWait = 5000; // ms

TEST_F(ClipboardTest, OurContentAnswersAtOnceAndReachesTheDisplayClipboard) {
    auto written = clip::write(sample());
    auto types = drive(*written);
    ASSERT_TRUE(types && *types);
    EXPECT_EQ(**types, (std::vector<std::string>{"text/plain", "image/png", "text/uri-list"}));
    // Answered from what the pasteboard keeps, before GDK has it.
    EXPECT_EQ(clip::get_text(), "héllo clipboard");
    auto png = clip::read({"image/png"});
    auto read = drive(*png, 0);
    ASSERT_TRUE(read && *read && **read);
    EXPECT_EQ(text_of((**read)->data), kPng);

    ASSERT_TRUE(spin_until([] { return pa::clipboard_formats().local; }, kClipboardWait));
    auto formats = pa::clipboard_formats();
    EXPECT_TRUE(formats.text);
    for (const char *m : {"text/plain;charset=utf-8", "image/png", "text/uri-list"})
        EXPECT_NE(std::find(formats.mimes.begin(), formats.mimes.end(), m), formats.mimes.end()) << m;
    // GDK's own read gives the bytes back, and stops one byte past a limit.
    std::optional<std::vector<std::uint8_t>> back, cut;
    bool done = false, cut_done = false;
    pa::clipboard_read("text/uri-list", 1 << 20, [&](auto b) { back = std::move(b), done = true; });
    pa::clipboard_read("text/uri-list", 10, [&](auto b) { cut = std::move(b), cut_done = true; });
    ASSERT_TRUE(spin_until([&] { return done && cut_done; }, kClipboardWait));
    ASSERT_TRUE(back && cut);
    EXPECT_EQ(std::string(back->begin(), back->end()), kFiles);
    EXPECT_EQ(cut->size(), 11u);
}

TEST_F(ClipboardTest, TypesMapBetweenThePasteboardAndGdk) {
    EXPECT_EQ(transfer::gdk_mime("public.utf8-plain-text"), "text/plain;charset=utf-8");
    EXPECT_EQ(transfer::gdk_mime("public.png"), "image/png");
    EXPECT_EQ(transfer::gdk_mime("com.microsoft.bmp"), "image/bmp");
    EXPECT_EQ(transfer::gdk_mime("text/uri-list"), "text/uri-list");
    EXPECT_EQ(transfer::pasteboard_type_of("text/plain"), "public.utf8-plain-text");
    EXPECT_EQ(transfer::pasteboard_type_of("image/tiff"), "public.tiff");
    EXPECT_EQ(transfer::pasteboard_type_of("application/x-thing"), "application/x-thing");
}

// The other process: puts the sample on the clipboard and keeps its loop
// turning (an X11 owner answers every read) until told to stop.
TEST_F(ClipboardTest, PeerHoldsTheSample) {
    const char *ready = std::getenv("ZOX_CLIPBOARD_PEER");
    if (!ready)
        GTEST_SKIP() << "run by the cross-process test";
    if (std::getenv("ZOX_CLIPBOARD_TEXTURE")) {
        // What another GTK program does when it copies an image.
        const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        GBytes *b = g_bytes_new(pixels, sizeof pixels);
        GdkTexture *texture = gdk_memory_texture_new(2, 2, GDK_MEMORY_R8G8B8A8, b, 8);
        gdk_clipboard_set_texture(gdk_display_get_clipboard(gdk_display_get_default()), texture);
        g_object_unref(texture);
        g_bytes_unref(b);
    } else {
        auto written = clip::write(sample());
        ASSERT_TRUE(drive(*written));
    }
    ASSERT_TRUE(spin_until([] { return pa::clipboard_formats().local; }, kClipboardWait));
    std::ofstream(ready) << "ready";
    std::string done = std::string(ready) + ".done";
    spin_until([&] { return std::filesystem::exists(done); }, 30'000);
}

// Another process of this program holding the clipboard while it lives.
class Peer {
public:
    explicit Peer(bool texture)
        : dir_(std::filesystem::temp_directory_path() / ("zox-clip-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
        ready_ = (dir_ / "ready").string();
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=ClipboardTest.PeerHoldsTheSample";
        char *argv[] = {self.data(), filter.data(), nullptr};
        gchar **env = g_environ_setenv(g_get_environ(), "ZOX_CLIPBOARD_PEER", ready_.c_str(), TRUE);
        if (texture)
            env = g_environ_setenv(env, "ZOX_CLIPBOARD_TEXTURE", "1", TRUE);
        spawned_ =
            g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, nullptr);
        g_strfreev(env);
    }
    // Ready, and its content is what our pasteboard sees.
    bool holding() {
        return spawned_ && spin_until([&] { return std::filesystem::exists(ready_); }, 20'000) &&
               spin_until(
                   [] {
                       auto formats = pa::clipboard_formats();
                       return !formats.local && !formats.mimes.empty();
                   },
                   kClipboardWait);
    }
    // Tells it to go and answers whether it ended well.
    bool stop() {
        std::ofstream(ready_ + ".done") << "done";
        int status = 0;
        waitpid(pid_, &status, 0);
        g_spawn_close_pid(pid_);
        std::filesystem::remove_all(dir_);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::filesystem::path dir_;
    std::string ready_;
    GPid pid_ = 0;
    bool spawned_ = false;
};

TEST_F(ClipboardTest, TextAnImageAndAFileListSurviveAcrossTwoProcesses) {
    if (std::getenv("ZOX_CLIPBOARD_PEER"))
        GTEST_SKIP();
    Peer peer(false);
    ASSERT_TRUE(peer.holding());
    // The owner changed: our pasteboard heard it and dropped its own content.
    ASSERT_TRUE(spin_until([] { return clip::has_text(); }, kClipboardWait));

    auto text = clip::read({"text/plain"});
    auto t = drive(*text);
    auto image = clip::read({"image/jpeg", "image/png"});
    auto i = drive(*image);
    auto files = clip::read({"text/uri-list"});
    auto f = drive(*files);
    bool ended = peer.stop();

    ASSERT_TRUE(t && *t && **t);
    EXPECT_EQ(text_of((**t)->data), "héllo clipboard");
    ASSERT_TRUE(i && *i && **i);
    EXPECT_EQ((**i)->mime, "image/png");
    EXPECT_EQ(text_of((**i)->data), kPng);
    ASSERT_TRUE(f && *f && **f);
    EXPECT_EQ(text_of((**f)->data), kFiles);
    // The text mirror was read on the change, so plain text answers at once now.
    EXPECT_EQ(clip::get_text(), "héllo clipboard");
    EXPECT_TRUE(ended);
}

TEST_F(ClipboardTest, AnImageCopiedByAnotherProgramReadsBackInEachOfItsFormats) {
    if (std::getenv("ZOX_CLIPBOARD_PEER"))
        GTEST_SKIP();
    Peer peer(true);
    ASSERT_TRUE(peer.holding());
    struct Case {
        const char *mime;
        std::string magic;
    };
    const Case cases[] = {
        {"image/png", "\x89PNG"}, {"image/tiff", "II*"}, {"image/jpeg", "\xff\xd8"}, {"image/bmp", "BM"}};
    for (const Case &c : cases) {
        auto future = clip::read({c.mime});
        auto r = drive(*future);
        ASSERT_TRUE(r && *r && **r) << c.mime;
        std::string got = text_of((**r)->data).substr(0, c.magic.size());
        EXPECT_EQ(got, c.magic) << c.mime;
    }
    EXPECT_FALSE(clip::has_text());
    EXPECT_TRUE(peer.stop());
}

} // namespace
} // namespace zox_toolkit_appkit::testing
