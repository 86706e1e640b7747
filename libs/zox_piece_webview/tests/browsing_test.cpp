// The browsing records and policies without a web engine: prompt reports and
// answers, how an answer finishes the engine's request, download names and
// files, trusted hosts, notices and the page's context-menu entries.
#include "zox_piece_webview/downloads/events.h"
#include "zox_piece_webview/downloads/files.h"
#include "zox_piece_webview/menu/menu.h"
#include "zox_piece_webview/prompts/handlers.h"
#include "zox_piece_webview/prompts/records.h"
#include "zox_piece_webview/prompts/trust.h"
#include "zox_piece_webview/tests/scratch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zb = zox_piece_webview::browsing;
namespace zw = zox_piece_webview;
namespace fs = std::filesystem;

namespace {

using zox_piece_webview::testing::read_file;

// Each test works in a folder of its own, named after it.
fs::path scratch(const char *name) {
    return zox_piece_webview::testing::fresh_scratch(std::string("browsing-") + name);
}

// Creates the file or replaces its content. The temporary stream closes at the end of the
// statement, so the next line sees the finished file.
void touch(const fs::path &p, const std::string &text = "x") {
    std::ofstream(p) << text;
}

// Sets an environment variable for one scope.
class Env {
public:
    // The old value is copied into a string, because the pointer from getenv may go stale once
    // setenv changes the variable. A null value unsets the variable for the scope.
    Env(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty old_ means the variable was not set, which differs from set but empty, so it is
    // unset again. Nested objects restore in reverse order.
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char *name_;
    std::optional<std::string> old_;
};

} // namespace

// The JSON is compared as text, so the order of the keys and the writing of empty fields are fixed
// too. Reading the same text must give back an equal report.
TEST(PromptRecords, WriteInTheirKeyOrderAndReadBack) {
    struct Case {
        zb::PromptReport report;
        std::string json;
    };
    // An unknown download size travels as -1 and an empty realm as "", so no key is ever left out
    // of a report.
    const Case cases[] = {
        {zb::DialogReport{1, zb::DialogKind::Prompt, "m", "d", "https://a.example/"},
         R"({"kind":"dialog","id":1,"dialog":"prompt","message":"m","default_text":"d","url":"https://a.example/"})"},
        {zb::AuthReport{2, "h", "", true, 1},
         R"({"kind":"auth","id":2,"host":"h","realm":"","proxy":true,"failures":1})"},
        {zb::FilesReport{3, {"image/*"}, false},
         R"({"kind":"files","id":3,"accept":["image/*"],"multiple":false})"},
        {zb::DownloadReport{4, "u", "a.txt", "", -1},
         R"({"kind":"download","id":4,"url":"u","name":"a.txt","mime":"","size":-1})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zb::to_json(c.report), c.json);
        auto back = zb::parse_prompt_report(c.json);
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, c.report);
    }
}

// A report is refused with a message that names the offending part. Only a piece of the message is
// compared, so its other words may change.
TEST(PromptRecords, RefuseWhatDoesNotRead) {
    struct Case {
        std::string json;
        std::string error_part;
    };
    // The index 3 is one past the last dialog kind, and id -1 fails because ids are unsigned.
    const Case cases[] = {
        {R"({"kind":"beep","id":1})", "expected one of `dialog`, `auth`, `files`, `download`"},
        {R"({"kind":"dialog","id":1,"dialog":3,"message":"","default_text":"","url":""})",
         "variant index 0 <= i < 3"},
        {R"({"kind":"auth","id":-1,"host":"","realm":"","proxy":false,"failures":0})", "`id`"},
        {R"({"kind":"files","id":1,"accept":[1],"multiple":false})", "`accept`"},
        {"[]", "object"},
    };
    for (const auto &c : cases) {
        auto r = zb::parse_prompt_report(c.json);
        ASSERT_FALSE(r.has_value()) << c.json;
        EXPECT_NE(r.error().find(c.error_part), std::string::npos) << r.error();
    }
    // A dialog kind also reads from its index.
    auto by_index = zb::parse_prompt_report(
        R"({"kind":"dialog","id":1,"dialog":1,"message":"","default_text":"","url":""})");
    // Index 1 is the second kind, Confirm, and reads the same as the name "confirm".
    ASSERT_TRUE(by_index.has_value());
    EXPECT_EQ(std::get<zb::DialogReport>(*by_index).dialog, zb::DialogKind::Confirm);
}

// Answers leave out their absent fields, unlike reports. Reading one cannot fail: whatever does
// not parse becomes the default answer, which is a refusal.
TEST(Answers, WriteOnlyWhatIsPresentAndRefuseWhatDoesNotRead) {
    zb::Answer full;
    full.ok = true;
    full.text = "t";
    full.user = "u";
    full.password = "p";
    full.paths = {"/a"};
    full.name = "n";
    EXPECT_EQ(zb::to_json(full),
              R"({"ok":true,"text":"t","user":"u","password":"p","paths":["/a"],"name":"n"})");
    EXPECT_EQ(zb::to_json(zb::Answer{}), R"({"ok":false})");
    EXPECT_EQ(zb::parse_answer(zb::to_json(full)), full);
    // One field of the wrong type spoils the whole answer: {"ok":true,"text":1} reads as ok false
    // and not as an acceptance without text.
    for (const char *bad : {"", "not json", "[true]", R"({"ok":"yes"})", R"({"ok":true,"paths":"/a"})",
                            R"({"ok":true,"text":1})"})
        EXPECT_EQ(zb::parse_answer(bad), zb::Answer{}) << bad;
    // A missing "ok" means false.
    EXPECT_EQ(zb::parse_answer("{}"), zb::Answer{});
}

// resolve_answer() turns an answer into what the engine's pending request needs. A refusal, and an
// acceptance that lacks what its kind requires, both give the empty resolution; an alert resolves
// ok in either case, as there is nothing to refuse.
TEST(Answers, FinishTheEnginesRequest) {
    auto answer = [](const char *json) { return zb::parse_answer(json); };
    struct Case {
        zb::PendingKind kind;
        const char *json;
        bool multiple;
        zb::Resolution want;
    };
    using K = zb::PendingKind;
    // Each wanted resolution lists ok, text, user, password and paths. Absent text takes the
    // default, while empty text is a real answer and stays "".
    const Case cases[] = {
        // Accepted without text: the page's default text.
        {K::Prompt, R"({"ok":true})", false, {true, "default", {}, {}, {}}},
        {K::Prompt, R"({"ok":true,"text":""})", false, {true, "", {}, {}, {}}},
        {K::Prompt, R"({"ok":false,"text":"x"})", false, {}},
        {K::Confirm, R"({"ok":true})", false, {true, {}, {}, {}, {}}},
        {K::Confirm, "garbage", false, {}},
        {K::Alert, R"({"ok":false})", false, {true, {}, {}, {}, {}}},
        // A user without a password: the engine's default handling.
        {K::Auth, R"({"ok":true,"user":"u"})", false, {}},
        {K::Auth, R"({"ok":true,"user":"u","password":"p"})", false, {true, {}, "u", "p", {}}},
        {K::Auth, R"({"ok":false,"user":"u","password":"p"})", false, {}},
        // Two paths when the page allows one: the first.
        {K::Files, R"({"ok":true,"paths":["/a","/b"]})", false, {true, {}, {}, {}, {"/a"}}},
        {K::Files, R"({"ok":true,"paths":["/a","/b"]})", true, {true, {}, {}, {}, {"/a", "/b"}}},
        {K::Files, R"({"ok":true})", true, {}},
        {K::Download, R"({"ok":true,"paths":["/d","/e"]})", false, {true, {}, {}, {}, {"/d"}}},
        {K::Download, R"({"ok":true})", false, {}},
    };
    for (const auto &c : cases) {
        // Every case passes the default text "default"; just the accepted prompt without text
        // picks it up.
        const zb::Resolution r = zb::resolve_answer(c.kind, answer(c.json), "default", c.multiple);
        EXPECT_EQ(r.ok, c.want.ok) << c.json;
        EXPECT_EQ(r.text, c.want.text) << c.json;
        EXPECT_EQ(r.user, c.want.user) << c.json;
        EXPECT_EQ(r.password, c.want.password) << c.json;
        EXPECT_EQ(r.paths, c.want.paths) << c.json;
    }
}

// Each block ends the life of one responder, and that is when an unanswered one sends its refusal.
// Every id must appear exactly once, whatever was called on the way.
TEST(Responders, AnswerOnceAndRefuseWhenDropped) {
    std::vector<std::pair<std::uint64_t, std::string>> sent;
    // Holds `sent` by reference, so `sent` is declared before the responders that write to it.
    auto fn = [&](std::uint64_t id, const zb::Answer &a) { sent.emplace_back(id, zb::to_json(a)); };
    {
        // Two calls, one answer: the first wins, and the destructor adds nothing either.
        zb::DialogResponder r(zb::Reply(1, fn));
        r.accept_with("hi");
        r.dismiss(); // dropped: answered already
    }
    { zb::DialogResponder r(zb::Reply(2, fn)); } // never answered
    {
        // False allows one file, so of "/a" and "/b" only the first is sent.
        zb::FileChooserResponder r(zb::Reply(3, fn), false);
        r.choose({"/a", "/b"});
    }
    {
        zb::FileChooserResponder r(zb::Reply(4, fn), true);
        // Choosing nothing counts as a refusal although several files were allowed.
        r.choose({});
    }
    {
        zb::Reply moved(5, fn);
        // The duty to answer moves along. The emptied `moved` also dies in this block and must not
        // send a second answer for 5.
        zb::Reply target = std::move(moved);
        target.answer(zb::Answer{});
    }
    const std::vector<std::pair<std::uint64_t, std::string>> want{{1, R"({"ok":true,"text":"hi"})"},
                                                                  {2, R"({"ok":false})"},
                                                                  {3, R"({"ok":true,"paths":["/a"]})"},
                                                                  {4, R"({"ok":false})"},
                                                                  {5, R"({"ok":false})"}};
    // The order is checked too: an answer goes out when it is given or when the responder dies,
    // not later.
    EXPECT_EQ(sent, want);
}

// Handlers::prompt() parses a report and passes it with a responder to the handler of its kind.
// Where sign-in or download has no handler, the refusal goes out during the call.
TEST(Handlers, SendEachPromptToItsHandlerOrRefuse) {
    std::vector<std::string> sent;
    auto fn = [&](std::uint64_t id, const zb::Answer &a) {
        sent.push_back(std::to_string(id) + zb::to_json(a));
    };
    zb::Handlers none;
    // No sign-in or download handler: refused at once.
    none.prompt(R"({"kind":"auth","id":7,"host":"h","realm":"r","proxy":false,"failures":0})", fn);
    none.prompt(R"({"kind":"download","id":8,"url":"u","name":"a","mime":"","size":-1})", fn);
    // Without a readable id there is nobody to answer, so not even a refusal is sent.
    none.prompt("not a report", fn); // ignored
    EXPECT_EQ(sent, (std::vector<std::string>{R"(7{"ok":false})", R"(8{"ok":false})"}));

    sent.clear();
    zb::Handlers h;
    std::optional<zb::AuthRequest> auth;
    std::optional<zb::DownloadRequest> download;
    h.auth = [&](const zb::AuthRequest &r, zb::AuthResponder responder) {
        auth = r;
        // Answers inside the handler, so `sent` is complete as soon as prompt() returns.
        responder.sign_in("u", "p");
    };
    h.download = [&](const zb::DownloadRequest &r, zb::DownloadResponder responder) {
        download = r;
        // The callback given here is registered for the events of this download under the report's
        // id.
        responder.accept("/chosen/a.txt", [](const zb::DownloadEvent &) {});
    };
    h.prompt(R"({"kind":"auth","id":9,"host":"h","realm":"r","proxy":true,"failures":1})", fn);
    h.prompt(R"({"kind":"download","id":10,"url":"u","name":"../a:b?.txt ","mime":"text/plain","size":3})",
             fn);
    ASSERT_TRUE(auth && download);
    EXPECT_EQ(auth->failures, 1u);
    EXPECT_TRUE(auth->proxy);
    // The application sees the cleaned name only.
    EXPECT_EQ(download->name, "ab.txt");
    EXPECT_EQ(sent, (std::vector<std::string>{R"(9{"ok":true,"user":"u","password":"p"})",
                                              R"(10{"ok":true,"paths":["/chosen/a.txt"]})"}));
    // Accepting registered the callback, so the id 10 is known before any event has arrived.
    EXPECT_TRUE(zb::download_known(10));
}

// A notice needs no answer; it is parsed and handed to the handler for its kind, and one that does
// not read is dropped.
TEST(Handlers, NoticesReachTheirHandlers) {
    zb::Handlers h;
    std::vector<zb::LoadError> errors;
    std::vector<bool> gone;
    h.load_error = [&](const zb::LoadError &e) { errors.push_back(e); };
    h.renderer_gone = [&](const zb::RendererGone &g) { gone.push_back(g.crashed); };
    const zb::LoadError e{"http://127.0.0.1:9/x", zb::LoadErrorKind::Connection, 39, "refused"};
    EXPECT_EQ(
        zb::to_json(zb::Notice{e}),
        R"({"kind":"load-error","url":"http://127.0.0.1:9/x","error":"connection","code":39,"text":"refused"})");
    h.notice(zb::to_json(zb::Notice{e}));
    // Index 4 stands for Certificate, as the check of errors[1] shows.
    h.notice(R"({"kind":"load-error","url":"","error":4,"code":-1,"text":""})"); // the kind by its index
    h.notice(R"({"kind":"load-error","url":"","error":8,"code":-1,"text":""})"); // no such kind
    h.notice(R"({"kind":"renderer-gone","crashed":true})");
    h.notice("garbage");
    // Three load errors were sent by text and one by value, yet only two count: the index 8 names
    // no kind and the garbage does not parse.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], e);
    // The host comes without the port 9.
    EXPECT_EQ(errors[0].host(), "127.0.0.1");
    EXPECT_EQ(errors[1].error, zb::LoadErrorKind::Certificate);
    EXPECT_EQ(gone, std::vector<bool>{true});
}

// A suggested name comes from the page, so it is cut down to one plain file name: the part after
// the last slash or backslash, without control and reserved characters, broken UTF-8 or dots and
// blanks at its ends. When nothing is left the fallback is used, so "..." gives "download".
TEST(DownloadNames, CleanedNamesStayInTheFolder) {
    struct Case {
        const char *name;
        const char *want;
    };
    // Some literals are split because a hex escape takes every hex digit that follows: "\x7fb"
    // would read the letter b as part of the number. Valid UTF-8 such as the accented letters in
    // the résumé case is kept, the lone byte 0xff is not.
    const Case cases[] = {
        {"../a:b?.txt ", "ab.txt"},
        {"...", "download"},
        {"", "download"},
        {"..", "download"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\win.ini", "win.ini"},
        {" .hidden. ", "hidden"},
        {"a\x01\x7f"
         "b\xc2\x85"
         "c.txt",
         "abc.txt"}, // C0, DEL and a C1 control (U+0085)
        {"r\xc3\xa9sum\xc3\xa9 \"1\"*<>|.pdf", "r\xc3\xa9sum\xc3\xa9 1.pdf"},
        {"bad\xff"
         "byte.txt",
         "badbyte.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zb::sanitize_file_name(c.name, "download"), c.want) << c.name;
}

// A taken name gets a number before its extension, starting at 2 and rising until the name is
// free. Nothing is created by the question, so the cases do not disturb each other.
TEST(DownloadNames, UnusedPathsCountUpBesideWhatIsThere) {
    const fs::path dir = scratch("unused");
    touch(dir / "a.txt");
    touch(dir / "a (2).txt");
    touch(dir / ".profile");
    touch(dir / "plain");
    // The target does not exist, so a check that follows the link would call the name free, and a
    // write through it would create a file elsewhere.
    fs::create_symlink(dir / "nowhere", dir / "dangling.txt"); // a link counts as there, even a broken one
    struct Case {
        const char *name;
        const char *want;
    };
    // "a.txt" and "a (2).txt" are both there, so the next free number is 3. The dot that starts
    // ".profile" begins no extension, so the number goes at the end.
    const Case cases[] = {
        {"a.txt", "a (3).txt"}, {".profile", ".profile (2)"},         {"plain", "plain (2)"},
        {"new.txt", "new.txt"}, {"dangling.txt", "dangling (2).txt"}, {"x.tar.gz", "x.tar.gz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zb::unused_path(dir, c.name), dir / c.want) << c.name;
}

TEST(DownloadNames, TheDownloadsFolder) {
    const fs::path home = scratch("home");
    fs::create_directories(home / "cfg");
    // HOME and XDG_CONFIG_HOME point into the scratch folder for the whole test, so the settings
    // of the machine that runs it play no part.
    Env h("HOME", home.c_str());
    Env cfg("XDG_CONFIG_HOME", (home / "cfg").c_str());
    {
        // Unset for this block, otherwise a value from the surrounding session would win over the
        // file.
        Env x("XDG_DOWNLOAD_DIR", nullptr);
        EXPECT_EQ(zb::downloads_dir(), home / "Downloads");
        // The file is first absent, then written twice with the same question after each write, so
        // the answer must be read anew on each call.
        std::ofstream(home / "cfg" / "user-dirs.dirs") << "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
        EXPECT_EQ(zb::downloads_dir(), home / "Fetched");
        // An entry that names the home folder itself does not count, and the default "Downloads"
        // comes back.
        std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/\"\n";
        EXPECT_EQ(zb::downloads_dir(), home / "Downloads");
    }
    {
        // The variable wins although user-dirs.dirs still has an entry.
        Env x("XDG_DOWNLOAD_DIR", "/srv/dl");
        EXPECT_EQ(zb::downloads_dir(), fs::path("/srv/dl"));
    }
    {
        Env x("XDG_DOWNLOAD_DIR", nullptr);
        // The entry left in user-dirs.dirs starts with $HOME, so without HOME it gives no folder
        // either.
        Env none("HOME", nullptr);
        EXPECT_EQ(zb::downloads_dir(), std::nullopt);
    }
    // A page's name lands in the folder, cleaned and beside what is there.
    Env x("XDG_DOWNLOAD_DIR", (home / "dl").c_str());
    fs::create_directories(home / "dl");
    touch(home / "dl" / "passwd");
    // Both steps together: "../../etc/passwd" is cleaned to "passwd", and as that name is taken in
    // the folder it becomes "passwd (2)".
    EXPECT_EQ(zb::download_destination("../../etc/passwd"), home / "dl" / "passwd (2)");
}

// response_policy() decides what happens to a response the page navigated to: shown, saved, or
// handled as a local resource. The cases vary one condition at a time, and the url matters only
// together with the provider flag.
TEST(Downloads, WhichResponsesBecomeDownloads) {
    using P = zb::ResponsePolicy;
    struct Case {
        bool enabled;
        bool can_show;
        const char *disposition;
        const char *url;
        bool provider;
        P want;
    };
    // "Attachment" matches without regard to case and after leading blanks, but "attachmen" does
    // not. A type the engine cannot show is a download as well. With downloads off even an
    // attachment is allowed through.
    const Case cases[] = {
        {true, true, "Attachment; filename=a.txt", "http://h/a.txt", false, P::Download},
        {true, true, "  attachment", "http://h/a", false, P::Download},
        {true, true, "inline", "http://h/a", false, P::Allow},
        {true, true, "", "http://h/a", false, P::Allow},
        {true, false, "", "http://h/a.bin", false, P::Download},
        {false, false, "attachment", "http://h/a.bin", false, P::Allow},
        {true, false, "", "zox-resource://p1/f.bin", true, P::LocalResource},
        {true, false, "", "zox-resource://p1/f.bin", false, P::Download},
        {true, true, "attachmen", "http://h/a", false, P::Allow},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zb::response_policy(c.enabled, c.can_show, c.disposition, c.url, c.provider), c.want)
            << c.disposition << " " << c.url;
    // The name is the last path segment without query and fragment, percent-decoded: "%2E" becomes
    // ".". An incomplete escape such as "%2" stays as written.
    EXPECT_EQ(zb::local_resource_name("zox-resource://p1/dir/report.pdf?x=1#y"), "report.pdf");
    EXPECT_EQ(zb::local_resource_name("zox-resource://p1/report%2Ebin"), "report.bin");
    EXPECT_EQ(zb::local_resource_name("zox-resource://p1/a%2"), "a%2");
}

// A download is written to a second file beside the chosen one and takes its place only on
// commit(). Each block tries one way to end: discarded, dropped, committed.
TEST(Downloads, APartialFileNeverTouchesWhatItDidNotMake) {
    const fs::path dir = scratch("partial");
    const fs::path chosen = dir / "report.txt";
    touch(chosen, "the user's own file");
    {
        auto partial = zb::PartialFile::beside(chosen);
        ASSERT_TRUE(partial.has_value()) << partial.error();
        EXPECT_EQ(partial->path().parent_path(), dir);
        // A different name in the same folder, so writing leaves the existing file alone.
        EXPECT_NE(partial->path(), chosen);
        ASSERT_TRUE(partial->write("half").has_value());
        partial->discard(); // the download failed
        // path() can still be asked after discard(), which is how the removal is checked.
        EXPECT_FALSE(fs::exists(partial->path()));
    }
    EXPECT_EQ(read_file(chosen), "the user's own file");
    {
        auto partial = zb::PartialFile::beside(chosen);
        ASSERT_TRUE(partial.has_value());
        const fs::path temp = partial->path();
    } // dropped unfinished: removed too
    // One entry left means only the user's file remains and both temporary files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    {
        auto partial = zb::PartialFile::beside(chosen);
        ASSERT_TRUE(partial.has_value());
        ASSERT_TRUE(partial->write("downloaded").has_value());
        // Replaces the existing report.txt; the count below shows that the temporary name is gone
        // too.
        ASSERT_TRUE(partial->commit().has_value());
    }
    EXPECT_EQ(read_file(chosen), "downloaded");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The parent folder is not created on demand; a missing one is an error from the start.
    EXPECT_FALSE(zb::PartialFile::beside(dir / "missing" / "x.txt").has_value());
}

// Callbacks are kept by download id until an end event, failed or finished, arrives. The canceller
// is the engine's side, and its presence decides whether downloads count as supported.
TEST(Downloads, EventsReachTheirCallbackUntilTheEnd) {
    std::vector<std::string> heard;
    std::vector<std::uint64_t> cancelled;
    // Holds only while no canceller is installed, so a test that sets one has to take it back.
    EXPECT_EQ(zb::download_support(), zox_spec::Support::Unsupported); // no engine adapter here
    zb::set_download_canceller([&](std::uint64_t id) { cancelled.push_back(id); });
    EXPECT_EQ(zb::download_support(), zox_spec::Support::Native);
    zb::register_download(40, [&](const zb::DownloadEvent &e) {
        if (const auto *p = std::get_if<zb::DownloadProgress>(&e))
            heard.push_back("progress " + std::to_string(p->received));
        else if (const auto *f = std::get_if<zb::DownloadFinished>(&e))
            heard.push_back("finished " + f->path);
        else
            heard.push_back("failed " + std::get<zb::DownloadFailed>(e).message);
    });
    zb::download_event(40, zb::DownloadProgress{3, 10});
    // Only passes the wish on to the engine. The callback stays registered, since the end is still
    // to come as an event.
    zb::cancel_download(40);
    zb::cancel_download(41); // not ours: the engine is not asked
    zb::download_event(40, zb::DownloadFailed{"canceled"});
    // The failure before it ended the download, so this late event finds no callback and "/late"
    // is not heard.
    zb::download_event(40, zb::DownloadFinished{"/late"});
    EXPECT_EQ(heard, (std::vector<std::string>{"progress 3", "failed canceled"}));
    EXPECT_EQ(cancelled, std::vector<std::uint64_t>{40});
    EXPECT_FALSE(zb::download_known(40));
    // The canceller holds the local `cancelled` by reference and would outlive it if it stayed
    // installed.
    zb::set_download_canceller(nullptr);
    // A removal whatever stands in the way: a missing file is no error.
    const fs::path dir = scratch("remove");
    touch(dir / "done.txt");
    zb::remove_download((dir / "done.txt").string());
    // The second call meets no file and must not throw.
    zb::remove_download((dir / "done.txt").string());
    EXPECT_FALSE(fs::exists(dir / "done.txt"));
    EXPECT_FALSE(zb::open_download((dir / "x.txt").string())); // no opener installed
}

// Trust is given to a host by name, and the first certificate asked about afterwards is the one it
// is held to. The order of the checks matters, since the first question with "cert-a" sets what
// the later ones are compared with.
TEST(TrustedHosts, HoldAHostToItsFirstCertificate) {
    // The trusted hosts are shared by the whole process, so the list is emptied before and after
    // the test.
    zb::forget_trusted_hosts();
    zb::trust_host("Self.Signed.Example");
    // An empty name is ignored; otherwise an address without a host would count as trusted.
    zb::trust_host("");
    EXPECT_TRUE(zb::host_trusted("self.signed.example"));
    EXPECT_TRUE(zb::host_trusted("SELF.signed.example"));
    // Only the whole name matches; trusting a host says nothing about its parent domain.
    EXPECT_FALSE(zb::host_trusted("signed.example"));
    EXPECT_FALSE(zb::host_trusted(""));
    using T = zb::CertificateTrust;
    EXPECT_EQ(zb::certificate_trust("other.example", "cert-a"), T::Untrusted);
    // First sight of a certificate for this host: it is accepted and remembered.
    EXPECT_EQ(zb::certificate_trust("self.signed.example", "cert-a"), T::Allowed);
    EXPECT_EQ(zb::certificate_trust("Self.Signed.Example", "cert-a"), T::Allowed);
    // Someone else's certificate later is no longer the one the application accepted.
    EXPECT_EQ(zb::certificate_trust("self.signed.example", "cert-b"), T::Changed);
    // No certificate to compare gives no trust, even for a trusted host.
    EXPECT_EQ(zb::certificate_trust("self.signed.example", ""), T::Untrusted);
    zb::trust_host("self.signed.example"); // trusting again keeps the first certificate
    EXPECT_EQ(zb::certificate_trust("self.signed.example", "cert-b"), T::Changed);
    zb::forget_trusted_hosts();
}

// The entries of an accept list may themselves hold several types or extensions parted by commas.
// They are trimmed, compared without case and turned into extensions without dots.
TEST(FileChooser, AcceptListsBecomeExtensions) {
    struct Case {
        std::vector<std::string> accept;
        std::vector<std::string> want;
    };
    // "image/png" and ".PNG" give one "png", while "image/jpeg" brings both "jpg" and "jpeg". What
    // is not recognised, ".exe" included, adds nothing, and an empty result means no filter.
    const Case cases[] = {
        {{"image/png", ".PNG, .jpg"}, {"png", "jpg"}},
        {{" Image/JPEG ", "application/pdf,text/plain"}, {"jpg", "jpeg", "pdf", "txt"}},
        {{".exe", "application/x-unknown", "", ","}, {}},
        {{"audio/*"}, {"mp3", "wav", "ogg", "m4a", "flac", "aac"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zb::accepted_extensions(c.accept), c.want);
}

// web_address() lets through http and https addresses with a host and without user or password.
// After it the test follows one action to JSON, back again and into an event.
TEST(PageMenu, WebAddressesAndActions) {
    struct Case {
        const char *url;
        bool web;
    };
    const Case cases[] = {
        {"http://example.com/a", true},
        {"https://example.com", true},
        {"https://u@example.com/", false},
        {"https://:p@example.com/", false},
        {"ftp://example.com/", false},
        {"zox-resource://p1/a", false},
        {"http://p12/a", false},
        {"http://pub.example/", true},
        {"mailto:a@b", false},
        {"", false},
        {"/relative", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zw::context_menu::web_address(c.url), c.web) << c.url;

    const zw::WebMenuAction a{"save", "https://x.example/i.png", "https://x.example/"};
    EXPECT_EQ(zw::to_json(a),
              R"({"id":"save","url":"https://x.example/i.png","document":"https://x.example/"})");
    EXPECT_EQ(zw::parse_menu_action(zw::to_json(a)), a);
    // A field of the wrong type refuses the whole action, not just the field.
    EXPECT_EQ(zw::parse_menu_action(R"({"id":"save","url":1,"document":""})"), std::nullopt);
    const auto e = zw::context_menu::event(a);
    // The number by which the view tells a menu choice from prompts (-11) and notices (-12).
    EXPECT_EQ(e.get_if<zox_spec::Event::Custom>()->number, -13);
}

// plan_menu() picks the entries that fit the thing under the pointer and tells which of the
// engine's own items they replace. The plan holds indices into the entry list, not copies.
TEST(PageMenu, EntriesFitWhatWasHit) {
    const std::vector<zw::WebMenuItem> entries{{"link", "Share link", 0, zw::kMenuLink},
                                               {"image", "Share image", 0, zw::kMenuImage},
                                               {"save", "Save image", 0, zw::kMenuDownload}};
    struct Case {
        // A hit lists the addresses of the document, the link and the image; an empty one means
        // that nothing of the kind was hit.
        const char *what;
        zw::Hit hit;
        bool link_item, image_item, downloads, editable;
        std::vector<std::size_t> shown;
    };
    // An image inside a link shows all three entries. Without downloads only "Share image" is
    // left, a local image offers nothing as its address is no web address, and an editable field
    // hides every entry.
    const Case cases[] = {
        {"plain text", {"https://d/", "", ""}, false, false, true, false, {}},
        {"a link", {"https://d/", "https://l/", ""}, true, false, true, false, {0}},
        {"an image in a link",
         {"https://d/", "https://l/", "https://i/x.png"},
         true,
         true,
         true,
         false,
         {0, 1, 2}},
        {"an image, no downloads", {"https://d/", "", "https://i/x.png"}, false, true, false, false, {1}},
        {"a local image", {"https://d/", "", "zox-resource://p1/x.png"}, false, true, true, false, {}},
        {"a field", {"https://d/", "https://l/", ""}, true, false, true, true, {}},
    };
    for (const auto &c : cases) {
        const auto plan = zw::plan_menu(entries, c.hit, c.link_item, c.image_item, c.downloads, c.editable);
        EXPECT_EQ(plan.entries, c.shown) << c.what;
        // The flags follow the kinds the application supplied, not the hit: they are true even
        // over plain text, where no entry is shown.
        EXPECT_TRUE(plan.replace_link && plan.replace_image && plan.replace_download) << c.what;
    }
    // The counterpart: with a link entry alone, the engine's image and download items stay
    // although an image was hit.
    const auto only_links =
        zw::plan_menu({entries[0]}, {"https://d/", "", "https://i/"}, false, true, true, false);
    EXPECT_TRUE(only_links.entries.empty());
    EXPECT_TRUE(only_links.replace_link);
    EXPECT_FALSE(only_links.replace_image || only_links.replace_download);
    // The action carries the address that suits the entry's kind, here the link, along with the
    // document it was chosen on.
    EXPECT_EQ(zw::Hit({"https://d/", "https://l/", ""}).action(entries[0]),
              (zw::WebMenuAction{"link", "https://l/", "https://d/"}));
}
