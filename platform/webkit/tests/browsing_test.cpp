// The smaller browsing policies of our WebKit: which failed loads are news
// and of what kind, the user agent a view presents, and which finished
// downloads may be handed to an application.
#include "platform/webkit/downloads.h"
#include "platform/webkit/load_errors.h"

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>

namespace wk = platform::webkit;
namespace fs = std::filesystem;

// Runs load_error_kind over a table of engine errors. Domain and code are checked as a pair,
// because each domain numbers its codes on its own.
TEST(LoadErrors, TheEnginesErrorsMapToKinds) {
    struct Case {
        GQuark domain;
        int code;
        // An empty optional stands for a failure that is not reported at all, unlike "other",
        // which is reported without a closer kind.
        std::optional<std::string_view> kind;
    };
    const Case cases[] = {
        // No news: a policy change, a load the media player takes, a cancel.
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
        {WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD, std::nullopt},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
        // The network layer's own cancel is no stop: a load it dropped.
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, "connection"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, "unsupported"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, "unsupported"},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, "unsupported"},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, "connection"},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "other"},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "host-not-found"},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, "host-not-found"},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, "host-not-found"},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "timeout"},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "connection"},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, "connection"},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, "offline"},
        {G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "unsupported"},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "certificate"},
        {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, "secure"},
        {G_FILE_ERROR, G_FILE_ERROR_NOENT, "other"},
    };
    for (const auto &c : cases) {
        // The message is the same for each case, so a right kind can only come from the domain and
        // code.
        GError *error = g_error_new_literal(c.domain, c.code, "m");
        EXPECT_EQ(wk::load_error_kind(error), c.kind) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
}

TEST(UserAgent, CustomTextsAndTheSystemsVersion) {
    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    // Read before any change, as the text that a blank setting must leave in place.
    const std::string engine = webkit_settings_get_user_agent(settings);
    wk::apply_user_agent(settings, "   ");
    EXPECT_EQ(webkit_settings_get_user_agent(settings), engine); // spaces only: the engine's own
    // Spaces and line ends around a custom text are cut off, while the space inside it stays.
    wk::apply_user_agent(settings, "  Zox/1.0 (test)\n");
    EXPECT_STREQ(webkit_settings_get_user_agent(settings), "Zox/1.0 (test)");
    // Fresh settings, since the first ones now carry a custom text.
    g_autoptr(WebKitSettings) plain = webkit_settings_new();
    wk::apply_user_agent(plain, "");
    const std::string named = webkit_settings_get_user_agent(plain);
    const std::string version = wk::system_version();
    ASSERT_FALSE(version.empty());
    // Exactly one dot is wanted: "17.4" would pass, "17" and "17.4.1" would not.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 1) << version;
    EXPECT_NE(named.find("Version/" + version), std::string::npos) << named;
}

TEST(OpeningDownloads, ProgramsAndLaunchersAreRefused) {
    const char *base = std::getenv("ZOX_TEST_SCRATCH");
    const fs::path dir = fs::path(base ? base : "/tmp") / "open-downloads";
    // Cleared first, so that neither files nor executable bits of an earlier run can change an
    // answer.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const char *name, const std::string &bytes, bool executable = false) {
        // The unnamed stream is closed at the end of this statement, so the bytes are written
        // before the mode changes and before openable looks at the file.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        if (executable)
            fs::permissions(dir / name, fs::perms::owner_exec, fs::perm_options::add);
        return (dir / name).string();
    };
    struct Case {
        std::string path;
        bool openable;
    };
    // The files are made while this table is built. "tool" has no executable bit and is refused
    // for its ELF header; its literal is split because "\x7fE" would read as one longer escape,
    // and 7 counts the bytes 7f, E, L, F, 02, 01, 01. The two launcher files hold the same bytes,
    // yet only the one named .desktop is refused. "marked.txt" is plain words refused for its
    // executable bit, and a missing path and a folder are refused as well.
    const Case cases[] = {
        {write("notes.txt", "plain words"), true},
        {write("page.html", "<!doctype html><p>x"), true},
        {write("run.sh", "#!/bin/sh\necho hi\n", true), false},
        {write("tool", std::string("\x7f"
                                   "ELF\x02\x01\x01",
                                   7) +
                           std::string(64, '\0')),
         false},
        {write("app.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\nName=x\n"), false},
        {write("hidden-launcher.txt", "[Desktop Entry]\nType=Application\nExec=sh -c true\nName=x\n"), true},
        {write("marked.txt", "words", true), false},
        {(dir / "missing.txt").string(), false},
        {dir.string(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wk::openable(c.path), c.openable) << c.path;
    // The call that opens must refuse the launcher by itself, without relying on its caller to ask
    // openable first.
    EXPECT_FALSE(wk::open_download((dir / "app.desktop").string()));
}
