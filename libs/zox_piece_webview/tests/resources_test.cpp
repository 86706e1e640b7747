// The resource scheme's response function and the folder handler.
#include "zox_piece_webview/resources/c_interface.h"
#include "zox_piece_webview/resources/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rs = zox_piece_webview::resources;
namespace fs = std::filesystem;

namespace {

// Builds a provider that gives the same answer to each request that reaches its handler. The
// lambda captures by copy, so the status, body and headers outlive this call.
rs::ResourceProvider fixed(std::uint16_t status, std::string body,
                           std::vector<std::pair<std::string, std::string>> headers = {}) {
    return rs::ResourceProvider::make([=](const rs::ResourceRequest &) {
        rs::ResourceResponse r;
        r.status = status;
        r.mime = "text/plain";
        r.headers = headers;
        r.body = std::make_shared<const std::string>(body);
        return r;
    });
}

// Joins raw text to the base address with no encoding, unlike url(). Malformed or already encoded
// input such as "a%2F..%2Fb" therefore reaches respond() exactly as written.
std::string at(const rs::ResourceProvider &p, std::string_view rest) {
    return p.base_url() + std::string(rest);
}

// Gives a test an empty folder of its own, under ZOX_TEST_SCRATCH if that is set and the system's
// temporary folder otherwise. Whatever was there under the same name is deleted first, so two
// tests must not share a name.
fs::path scratch(const char *name) {
    const char *base = std::getenv("ZOX_TEST_SCRATCH");
    fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stream is a temporary, so the file is flushed and closed before the next statement can read
// it. Binary mode keeps newlines untranslated. The parent folder has to exist already.
void write(const fs::path &p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

TEST(ResourceScheme, UrlsAndMime) {
    auto p = fixed(200, "");
    // url() encodes the space and even the dot but leaves the slash, so path segments survive.
    EXPECT_EQ(p.url("a b/c.js"), p.base_url() + "a%20b/c%2Ejs");
    EXPECT_EQ(p.url(""), p.base_url());
    EXPECT_EQ(p.base_url(), "zox-resource://p" + std::to_string(p.number()) + "/");
    // The lookup is case-sensitive, so "x.HTML" falls back to the generic type. A path with no dot
    // is looked up whole: "js" matches while "noext" does not. In "a.b/c" the dot belongs to a
    // folder and gives no type.
    struct Case {
        const char *path, *mime;
    } cases[] = {{"a/index.html", "text/html"},
                 {"x.HTML", "application/octet-stream"},
                 {"js", "text/javascript"},
                 {"m.mjs", "text/javascript"},
                 {"f.woff2", "font/woff2"},
                 {"noext", "application/octet-stream"},
                 {"a.b/c", "application/octet-stream"}};
    for (const auto &c : cases)
        EXPECT_EQ(rs::mime_for_path(c.path), c.mime) << c.path;
}

TEST(ResourceScheme, RequestChecksComeInOrder) {
    std::vector<rs::ResourceRequest> seen;
    // The handler records into seen by reference, so seen is declared before p and is destroyed
    // after it.
    auto p = rs::ResourceProvider::make([&](const rs::ResourceRequest &req) {
        seen.push_back(req);
        rs::ResourceResponse r;
        r.status = 200;
        r.mime = "text/plain";
        r.body = std::make_shared<const std::string>("ok");
        return r;
    });
    // A live provider, so the 403 for its address comes from asking under the wrong number and not
    // from a provider that is gone.
    auto other = fixed(200, "");
    // The paired rows pin the order of the checks: POST to "a/../b" is 403 but POST to "x" is 405,
    // so the path is judged before the method. Broken escapes and bytes that are not UTF-8 give
    // 400. Encoded slashes are decoded before the segment check, so "a%2F..%2Fb" is refused like
    // "a/../b". Only a whole ".." segment counts, which is why "a//b...c/..d" passes. Methods are
    // case-sensitive.
    struct Case {
        std::string url;
        const char *method;
        int status;
    } cases[] = {
        {at(p, "a/../b"), "GET", 403},
        {at(p, "a%2F..%2Fb"), "GET", 403},
        {at(p, "/x"), "GET", 403},
        {at(p, "%2Fetc/passwd"), "GET", 403},
        {at(p, "./x"), "GET", 403},
        {at(p, "a/.."), "GET", 403},
        {at(p, "a%00b"), "GET", 403},
        {at(p, "a%5Cb"), "GET", 403},
        {at(p, "a%FFb"), "GET", 400},
        {at(p, "a%zz"), "GET", 400},
        {at(p, "a%2"), "GET", 400},
        {"zox-resource://p" + std::to_string(p.number()) + "x/", "GET", 403},
        {other.base_url() + "x", "GET", 403},
        {"not a url", "GET", 400},
        {at(p, "a/../b"), "POST", 403},
        {at(p, "x"), "POST", 405},
        {at(p, "x"), "get", 405},
        {at(p, "x"), "GET", 200},
        {at(p, "a//b...c/..d"), "HEAD", 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rs::respond(p.number(), c.url, c.method, "").status, c.status) << c.url << " " << c.method;
    // Only the two accepted requests reached the handler, with decoded paths.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "x");
    EXPECT_EQ(seen[1].path, "a//b...c/..d");
    // The address is split into path, query and fragment: "%20" becomes a space, the query arrives
    // without its "?", and "#frag" is dropped.
    rs::respond(p.number(), at(p, "d%20e?q=1#frag"), "GET", "");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].path, "d e");
    EXPECT_EQ(seen[2].query, "q=1");
}

TEST(ResourceScheme, ReleasedProviderAnswersGone) {
    std::string url;
    std::uint64_t number = 0;
    {
        // The provider lives only inside this block. Its address and number are copied out so that
        // they can be used after it is released.
        auto p = fixed(200, "x");
        url = p.url("a");
        number = p.number();
        EXPECT_EQ(rs::respond(number, url, "GET", "").status, 200);
    }
    EXPECT_EQ(rs::respond(number, url, "GET", "").status, 410);
    // A number with no provider behind it gets the same 410 as a released one.
    EXPECT_EQ(rs::respond(999999999, "zox-resource://p999999999/a", "GET", "").status, 410);
}

TEST(ResourceScheme, HandlerAnswersAreNormalised) {
    // A redirect or a status outside 200 to 599 is replaced by 500, while 299 and 404 pass through
    // unchanged.
    struct Case {
        std::uint16_t status;
        int out;
    } cases[] = {{302, 500}, {600, 500}, {199, 500}, {404, 404}, {299, 299}};
    for (const auto &c : cases) {
        auto p = fixed(c.status, "body");
        EXPECT_EQ(rs::respond(p.number(), at(p, "x"), "GET", "").status, c.out) << c.status;
    }
    // These two statuses carry no content, so the handler's four bytes are dropped and the length
    // is reported as 0, not 4.
    for (std::uint16_t s : {204, 205}) {
        auto p = fixed(s, "body");
        auto r = rs::respond(p.number(), at(p, "x"), "GET", "");
        EXPECT_EQ(r.body_view(), "");
        EXPECT_EQ(r.header("Content-Length"), "0");
    }
    // A line break in the type could start a header of its own once written out as text. The whole
    // answer becomes 500 instead of the type being trimmed.
    auto bad_mime = rs::ResourceProvider::make([](const rs::ResourceRequest &) {
        rs::ResourceResponse r;
        r.mime = "text/html\r\nSet-Cookie: a=b";
        return r;
    });
    EXPECT_EQ(rs::respond(bad_mime.number(), at(bad_mime, "x"), "GET", "").status, 500);

    // The handler's own length and cache headers give way to the computed ones, whatever their
    // letter case. Names that are empty or hold a space are dropped, as are values with line
    // breaks or control characters, though a tab is kept. Text must fit Latin-1: U+00E9 stays,
    // U+20AC is too wide, and U+0085 is a control character.
    auto p = fixed(200, "0123456789",
                   {{"content-length", "99"},
                    {"Cache-Control", "max-age=9"},
                    {"X-Ok", "fine"},
                    {"Bad Name", "v"},
                    {"", "v"},
                    {"X-Nl", "a\r\nb"},
                    {"X-Del", "a\x7f"},
                    {"X-Tab", "a\tb"},
                    {"X-Latin", "caf\xC3\xA9"},
                    {"X-Wide", "\xE2\x82\xAC"},
                    {"X-C1", "\xC2\x85"}});
    auto r = rs::respond(p.number(), at(p, "x"), "GET", "");
    std::vector<std::string> names;
    for (auto &[n, v] : r.headers)
        names.push_back(n + "=" + v);
    // Comparing the whole list also pins the order, handler headers first and the added ones
    // after, and shows that no name appears twice.
    EXPECT_EQ(names, (std::vector<std::string>{"X-Ok=fine", "X-Tab=a\tb", "X-Latin=caf\xC3\xA9",
                                               "Cache-Control=no-store", "X-Content-Type-Options=nosniff",
                                               "Accept-Ranges=bytes", "Content-Length=10"}));
}

TEST(ResourceScheme, RangesOnATenByteBody) {
    auto p = fixed(200, "0123456789");
    // Ends are inclusive and clamped to the body: "8-100" becomes 8-9, and "-3" starts at 10 - 3 =
    // 7. A suffix longer than the body selects all of it and is still 206. An empty suffix,
    // several ranges, a reversed range, another unit or a number too big for 64 bits gives 416,
    // whose Content-Range states only the total size.
    struct Case {
        const char *range;
        int status;
        const char *content_range;
        const char *body;
    } cases[] = {
        {"bytes=0-3", 206, "bytes 0-3/10", "0123"},
        {"bytes=-3", 206, "bytes 7-9/10", "789"},
        {"bytes=8-100", 206, "bytes 8-9/10", "89"},
        {"bytes=-30", 206, "bytes 0-9/10", "0123456789"},
        {"bytes=+2-+3", 206, "bytes 2-3/10", "23"},
        {"bytes=10-", 416, "bytes */10", ""},
        {"bytes=-0", 416, "bytes */10", ""},
        {"bytes=0-1,4-5", 416, "bytes */10", ""},
        {"bytes=3-2", 416, "bytes */10", ""},
        {"bytes= 1-2", 416, "bytes */10", ""},
        {"bytes=", 416, "bytes */10", ""},
        {"bytes=-", 416, "bytes */10", ""},
        {"bytes=99999999999999999999-", 416, "bytes */10", ""},
        {"items=0-1", 416, "bytes */10", ""},
    };
    for (const auto &c : cases) {
        auto r = rs::respond(p.number(), at(p, "x"), "GET", c.range);
        EXPECT_EQ(r.status, c.status) << c.range;
        EXPECT_EQ(r.header("Content-Range"), c.content_range) << c.range;
        EXPECT_EQ(r.body_view(), c.body) << c.range;
        // The length is that of the slice, not of the full body: "bytes=8-100" reports 2, and a
        // 416 reports 0.
        EXPECT_EQ(r.header("Content-Length"), std::to_string(std::string_view(c.body).size())) << c.range;
    }
    // HEAD keeps GET's headers, with no body and no range.
    auto head = rs::respond(p.number(), at(p, "x"), "HEAD", "bytes=0-3");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), "10");
    EXPECT_EQ(head.body_view(), "");
    // A range is not applied to an error answer: the 404 keeps its status and gains no
    // Content-Range.
    auto missing = fixed(404, "nope");
    auto r404 = rs::respond(missing.number(), at(missing, "x"), "GET", "bytes=0-1");
    EXPECT_EQ(r404.status, 404);
    EXPECT_FALSE(r404.header("Content-Range"));
}

TEST(ResourceScheme, ReaderLimitAndFailures) {
    // Makes a provider whose body comes from a reader and not from memory. The read callback takes
    // a half-open span and returns b - a bytes, so "bytes=0-999" needs a call with 0 and 1000.
    // With fail set, it returns an error instead.
    auto make = [](std::uint64_t length, std::uint64_t limit, bool fail) {
        return rs::ResourceProvider::make([=](const rs::ResourceRequest &) {
            rs::ResourceResponse r;
            r.mime = "application/octet-stream";
            rs::Reader reader;
            reader.length = length;
            reader.limit = limit;
            reader.read = [fail](std::uint64_t a,
                                 std::uint64_t b) -> std::expected<std::string, std::string> {
                if (fail)
                    return std::unexpected(std::string("io"));
                return std::string(b - a, 'x');
            };
            r.reader = reader;
            return r;
        });
    };
    // The limit applies to the bytes a request would read, not to the resource's length. All
    // 2,000,000 exceed it and give 413, a slice of 1,000 passes, and HEAD reads nothing and so can
    // report the full length.
    auto big = make(2'000'000, 1'000'000, false);
    EXPECT_EQ(rs::respond(big.number(), at(big, "f"), "GET", "").status, 413);
    auto part = rs::respond(big.number(), at(big, "f"), "GET", "bytes=0-999");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body_view().size(), 1000u);
    EXPECT_EQ(rs::respond(big.number(), at(big, "f"), "HEAD", "").header("Content-Length"), "2000000");
    // Ten bytes are well under the limit of 100, so the 500 can only come from the failing read.
    auto broken = make(10, 100, true);
    EXPECT_EQ(rs::respond(broken.number(), at(broken, "f"), "GET", "").status, 500);
}

TEST(ResourceScheme, FolderHandlerStaysBeneathItsRoot) {
    const fs::path base = scratch("folder");
    // The root sits one level below base, which puts secret.txt outside it but only a single ".."
    // away.
    const fs::path root = base / "site";
    fs::create_directories(root / "sub");
    write(root / "index.html", "<p>hi</p>");
    write(root / "sub" / "a b.js", "js");
    write(base / "secret.txt", "secret");
    // A relative target is resolved from the link's own folder, so this one reaches
    // base/secret.txt. Both outward links lead to a real file, so their 404 means the link was
    // refused, not that it dangled.
    fs::create_symlink("../secret.txt", root / "up-link");
    fs::create_symlink(base / "secret.txt", root / "abs-link");
    fs::create_symlink("sub/a b.js", root / "inner-link");
    // Here the escape happens in the middle of a path, not at its last segment.
    fs::create_symlink("..", root / "dir-link");
    fs::create_directories(root / "%2e%2e");
    auto p = rs::ResourceProvider::make(rs::folder_handler(root));
    // The two refusals come from different places. A decoded ".." is stopped by the path check
    // with 403, before the handler runs. Links that leave the root, folders and missing files are
    // the handler's own 404. The empty path is a folder too and does not fall back to index.html.
    struct Case {
        std::string url;
        int status;
        const char *body;
    } cases[] = {
        {p.url("index.html"), 200, "<p>hi</p>"},
        {p.url("sub/a b.js"), 200, "js"},
        {p.url("inner-link"), 200, "js"},
        {p.url("up-link"), 404, ""},
        {p.url("abs-link"), 404, ""},
        {p.url("dir-link/secret.txt"), 404, ""},
        {p.url("sub"), 404, ""},
        {p.url("sub/"), 404, ""},
        {p.url(""), 404, ""},
        {p.url("missing.html"), 404, ""},
        // "%252e%252e" decodes once to "%2e%2e", a real folder name, never to "..".
        {p.base_url() + "%252e%252e/", 404, ""},
        {p.base_url() + "%252e%252e/..%2Fsecret.txt", 403, ""},
        {p.base_url() + "../secret.txt", 403, ""},
    };
    for (const auto &c : cases) {
        auto r = rs::respond(p.number(), c.url, "GET", "");
        EXPECT_EQ(r.status, c.status) << c.url;
        EXPECT_EQ(r.body_view(), c.body) << c.url;
    }
    auto js = rs::respond(p.number(), p.url("sub/a b.js"), "GET", "");
    EXPECT_EQ(js.mime, "text/javascript");
}

TEST(ResourceScheme, InlineDocumentNeedsItsToken) {
    rs::InlineDocument doc;
    doc.set(std::string("zox-document-id=4"), "<!doctype html><p>x</p>");
    const auto &p = doc.provider();
    // The token travels as the query, so it is appended after url() has encoded the path.
    auto ok = rs::respond(p.number(), p.url("document") + "?zox-document-id=4", "GET", "");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.mime, "text/html; charset=utf-8");
    EXPECT_EQ(ok.body_view(), "<!doctype html><p>x</p>");
    // A wrong or absent token answers 410, like a released provider, while an unknown path is a
    // plain 404.
    EXPECT_EQ(rs::respond(p.number(), p.url("document") + "?zox-document-id=3", "GET", "").status, 410);
    EXPECT_EQ(rs::respond(p.number(), p.url("document"), "GET", "").status, 410);
    EXPECT_EQ(rs::respond(p.number(), p.url("other"), "GET", "").status, 404);
}

TEST(ResourceScheme, BackgroundReadersRunJobs) {
    auto p = fixed(200, "abc");
    std::vector<std::future<int>> results;
    for (int i = 0; i < 16; ++i) {
        // A promise cannot be copied, so it is held through a shared pointer. That keeps the
        // lambda copyable and the promise alive until the job has used it.
        auto promise = std::make_shared<std::promise<int>>();
        results.push_back(promise->get_future());
        // The job takes copies of the number and address and looks the provider up when it runs. p
        // must therefore stay alive until the jobs finish, or they would see 410.
        rs::background([promise, n = p.number(), url = p.url("x")] {
            promise->set_value(rs::respond(n, url, "GET", "").status);
        });
    }
    // Waiting for every result here also keeps p in scope until the last job has answered.
    for (auto &f : results)
        EXPECT_EQ(f.get(), 200);
}

TEST(ResourceScheme, TheHostInterfaceReadsThroughTheSameChecks) {
    auto p = fixed(200, "0123456789", {{"X-A", "1"}});
    const std::string url = p.url("x");
    // The caller owns the returned response and gives it back with zox_web_resource_free, after
    // the last use of any pointer read from it.
    ZoxWebResponse *r = zox_web_resource_read(p.number(), url.c_str(), "GET", "bytes=2-4");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zox_web_resource_status(r), 206);
    EXPECT_STREQ(zox_web_resource_mime(r), "text/plain");
    // The headers come as one text in which each line, the last included, ends in CR LF. The type
    // is not among them and has its own accessor.
    EXPECT_STREQ(zox_web_resource_headers(r),
                 "X-A: 1\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                 "Accept-Ranges: bytes\r\nContent-Range: bytes 2-4/10\r\nContent-Length: 3\r\n");
    // The body is bytes plus a length, so the string is built from both and does not rely on a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(zox_web_resource_data(r)), zox_web_resource_len(r)),
              "234");
    zox_web_resource_free(r);
    zox_web_resource_free(nullptr);

    // A null or non-UTF-8 text counts as empty: an empty method is 405, an empty address is outside the base.
    struct Case {
        const char *url, *method;
        std::uint16_t status;
    } cases[] = {{url.c_str(), nullptr, 405},
                 {url.c_str(), "G\xff", 405},
                 {nullptr, "GET", 403},
                 {url.c_str(), "HEAD", 200}};
    for (const auto &c : cases) {
        ZoxWebResponse *x = zox_web_resource_read(p.number(), c.url, c.method, nullptr);
        EXPECT_EQ(zox_web_resource_status(x), c.status) << (c.method ? c.method : "null");
        zox_web_resource_free(x);
    }

    // Started on the background readers: the callback gets the response.
    auto done = std::make_shared<std::promise<std::pair<int, std::string>>>();
    auto result = done->get_future();
    // The callback is a lambda without captures, as a plain function pointer requires, so its
    // state comes through ctx. That pointer carries no ownership, and done has to outlive its use.
    // The callback owns resp: it copies the bytes out first, then frees it.
    zox_web_resource_start(
        p.number(), url.c_str(), "GET", "", done.get(), [](void *ctx, ZoxWebResponse *resp) {
            auto *promise = static_cast<std::promise<std::pair<int, std::string>> *>(ctx);
            promise->set_value({zox_web_resource_status(resp),
                                std::string(reinterpret_cast<const char *>(zox_web_resource_data(resp)),
                                            zox_web_resource_len(resp))});
            zox_web_resource_free(resp);
        });
    EXPECT_EQ(result.get(), (std::pair<int, std::string>{200, "0123456789"}));

    // A header text that would hold a NUL is handed out empty.
    auto nul = rs::wire([] {
        rs::ResourceResponse r = rs::ResourceResponse::error(404);
        r.headers.emplace_back("A", std::string("b\0c", 3));
        r.mime = std::string("x\0y", 3);
        return r;
    }());
    // One bad value empties the whole header text and does not just drop its own line.
    EXPECT_EQ(nul.headers, "");
    EXPECT_EQ(nul.mime, "");
}
