// The browsing policy the whole way under Xvfb: a WebView piece in the element
// tree over the GTK AppKit, with the application's handlers, against the test
// site: a confirmation answered by the handler, attachments saved beside each
// other in the downloads folder, and a failed load reaching the callback.
#include "zox_piece_webview/native/renderer.h"
#include "zox_piece_webview/native/testing/spin.h"
#include "zox_piece_webview/native/tests/hosted.h"
#include "zox_piece_webview/native/tests/test_site.h"
#include "zox_piece_webview/piece/web_view.h"
#include "zox_piece_webview/tests/scratch.h"

#include "platform/appkit/flipped.h"
#include "zox_async/coro/async.h"
#include "zox_core/build/piece.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"
#include "zox_reactive/batch.h"
#include "zox_reactive/scope.h"
#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/views/emit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>

namespace zw = zox_piece_webview;
namespace zb = zox_piece_webview::browsing;
namespace fs = std::filesystem;

namespace {

// Turns the GTK main loop until the condition holds. The ten-second default bounds the wait, and
// the result is what the tests assert on.
bool spin_until(const std::function<bool()> &done, int ms = 10000) {
    return zox_piece_webview::testing::spin_gtk_until(done, ms);
}

using zox_piece_webview::testing::eval_into;
using zox_piece_webview::testing::read_file;

} // namespace

TEST(WholeTreeBrowsing, TheApplicationsHandlersAnswerThePage) {
    zw::testing::Site site;
    const fs::path downloads = zw::testing::fresh_scratch("whole-tree-downloads");
    // Set before a download starts, because the paths expected at the end lie in this folder; the
    // last argument replaces a value already in the environment.
    setenv("XDG_DOWNLOAD_DIR", downloads.c_str(), 1);

    zw::testing::TreeWindow tree;

    std::vector<std::string> asked, finished, errors;
    zb::Handlers handlers;
    // The handlers capture the test's vectors by reference, so these must outlive the view.
    // `asked` takes an entry from each of them, which lets later checks pin down the order as well
    // as the content.
    handlers.dialog = [&](const zb::DialogRequest &r, zb::DialogResponder responder) {
        asked.push_back(r.message + "@" + r.host());
        responder.accept();
    };
    handlers.download = [&](const zb::DownloadRequest &r, zb::DownloadResponder responder) {
        asked.push_back("download " + r.name);
        // This callback runs after the handler has returned. Other download events are passed
        // over, so the size of `finished` is the number of completed files.
        responder.accept_in_downloads([&](const zb::DownloadEvent &e) {
            if (const auto *f = std::get_if<zb::DownloadFinished>(&e))
                finished.push_back(f->path);
        });
    };
    const fs::path picked = downloads.parent_path() / "whole-tree-picked.png";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before its path is handed to a chooser.
    std::ofstream(picked) << "png";
    handlers.files = [&](const zb::FileChooserRequest &, zb::FileChooserResponder responder) {
        asked.push_back("files");
        responder.choose({picked.string()});
    };
    handlers.auth = [&](const zb::AuthRequest &r, zb::AuthResponder responder) {
        asked.push_back("sign in " + r.realm);
        responder.sign_in("u", "p");
    };
    zox_reactive::Signal<std::string> url(site.url("/page.html"));
    bool loaded = false;
    zw::JsHandle js = zox_reactive::Scope::root().enter([] { return zw::JsHandle(); });
    auto scope = zox_reactive::Scope::root().enter([] { return zox_reactive::Scope::child(); });
    const auto root_node = zox_core::with_tree([](zox_core::TreeOps &t) { return t.root_node(); });
    // Built inside the child scope, so that disposing that scope at the end takes down the piece's
    // reactive work before the tree goes.
    scope.enter([&] {
        zox_core::build_piece(zw::WebView(url)
                                  .js(js)
                                  .browsing(handlers)
                                  .on_load([&] { loaded = true; })
                                  .on_load_error([&](const zb::LoadError &e) {
                                      errors.push_back(std::string(zb::load_error_kind_name(e.error)));
                                  }),
                              zox_core::BuildCx(root_node));
    });
    zox_core::with_tree([](zox_core::TreeOps &t) {
        t.mark_layout_dirty();
        t.layout_if_needed();
    });
    ASSERT_TRUE(spin_until([&] { return loaded; }));

    // The outer optional says whether an answer came, the inner result whether the evaluation
    // succeeded. Shared ownership keeps the slot valid for the coroutine even if the test returns
    // early.
    auto confirmed = std::make_shared<std::optional<zw::EvalResult>>();
    zox_core::present::task(eval_into(js.eval("String(confirm('go?'))"), confirmed));
    ASSERT_TRUE(spin_until([&] { return confirmed->has_value(); }));
    ASSERT_TRUE(**confirmed);
    // The value arrives as JSON text, so the string true carries its own quotes.
    EXPECT_EQ(***confirmed, "\"true\"");
    EXPECT_EQ(asked, std::vector<std::string>{"go?@127.0.0.1"});

    // Answered at once, inside the engine's own call: a chosen file and a sign-in.
    auto page = [&](const std::string &expr) {
        // A timeout and a failed evaluation both end as "<failed>", which matches none of the
        // expected titles.
        auto out = std::make_shared<std::optional<zw::EvalResult>>();
        zox_core::present::task(eval_into(js.eval(expr), out));
        EXPECT_TRUE(spin_until([&] { return out->has_value(); }));
        return out->has_value() && **out ? ***out : std::string("<failed>");
    };
    // The listener has to be in place before the click below. Ending the comma expression in 'x'
    // gives the evaluation a plain string to return.
    page("(document.getElementById('f').addEventListener('change', (e) => { document.title = "
         "e.target.files[0].name; }), 'x')");
    page("(document.getElementById('f').click(), 'x')");
    // Each check runs a fresh evaluation with its own nested wait, since the change event may come
    // after the click has returned.
    ASSERT_TRUE(spin_until([&] { return page("document.title") == "\"whole-tree-picked.png\""; }));
    // Cleared before the address changes; otherwise the first page's load would still count as
    // this one's.
    loaded = false;
    url.set(site.url("/auth"));
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return loaded && page("document.title") == "\"signed in\""; }));
    EXPECT_EQ(asked, (std::vector<std::string>{"go?@127.0.0.1", "files", "sign in zox"}));

    // Two attachments of one name: the second lands beside the first.
    url.set(site.url("/attachment"));
    zox_reactive::flush_sync();
    // The first file must be finished before the second is requested, so that the name a.txt is
    // taken and the order in `finished` is fixed.
    ASSERT_TRUE(spin_until([&] { return finished.size() == 1; }));
    url.set(site.url("/attachment?again"));
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished,
              (std::vector<std::string>{(downloads / "a.txt").string(), (downloads / "a (2).txt").string()}));
    EXPECT_EQ(read_file(downloads / "a (2).txt"), "hello attachment");

    std::string closed;
    {
        // This site lives only inside the block. Its address outlasts it, so the load below finds
        // nothing to connect to and fails with the kind "connection".
        zw::testing::Site gone;
        closed = gone.url("/");
    }
    url.set(closed);
    zox_reactive::flush_sync();
    ASSERT_TRUE(spin_until([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"connection"});

    // Scope, tree, window, in that order: the tree was built on a root widget inside the window,
    // so it has to go while that widget still exists.
    scope.dispose();
    zox_core::uninstall_tree();
    gtk_window_destroy(GTK_WINDOW(tree.window));
    unsetenv("XDG_DOWNLOAD_DIR");
}
