/*
 * Table-driven tests of the content rules: which MIME types pass, what pasteboard type they map
 * to, how errors print and what validate() accepts. The tables hold the inputs with their expected
 * results, and the loops name the failing row in the message. Nothing here installs a pasteboard;
 * the helper header only supplies bytes().
 */
#include "memory_pasteboard.h"

#include "zox_part_clipboard/content/content.h"
#include "zox_part_clipboard/content/limits.h"
#include "zox_part_clipboard/content/mime.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zox_part_clipboard;
using clipboard_testing::bytes;

TEST(Mime, ValidTypes) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The last two rows sit on either side of the length limit: 2 + 253 = 255 bytes pass, 2 + 254
    // = 256 fail. A lone "/" fails because its one slash is both first and last, and the \xc3\xa4
    // row shows that valid UTF-8 outside ASCII is refused too.
    const Case cases[] = {
        {"text/plain", true},
        {"image/svg+xml", true},
        {"application/vnd.zox.transfer", true},
        {"x!#$&^_-.+/Y9", true},
        {"textplain", false},
        {"/plain", false},
        {"text/", false},
        {"text/plain/extra", false},
        {"text/plain;charset=utf-8", false},
        {"text/plain charset", false},
        {"text/pl\xc3\xa4in", false},
        {"text/pl*in", false},
        {"", false},
        {"/", false},
        {"a/" + std::string(253, 'b'), true}, // 255 bytes
        {"a/" + std::string(254, 'b'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valid_mime(c.text), c.valid) << c.text;
}

TEST(Mime, PasteboardTypes) {
    struct Case {
        const char *mime;
        const char *type;
    };
    // The last two rows come back unchanged: "Text/Plain" because the match is case-sensitive,
    // "text/html" because the table has no entry for it.
    const Case cases[] = {
        {"text/plain", "public.utf8-plain-text"},
        {"image/png", "public.png"},
        {"image/jpeg", "public.jpeg"},
        {"image/tiff", "public.tiff"},
        {"image/gif", "com.compuserve.gif"},
        {"image/bmp", "com.microsoft.bmp"},
        {"image/svg+xml", "public.svg-image"},
        {"image/webp", "org.webmproject.webp"},
        {"Text/Plain", "Text/Plain"},
        {"text/html", "text/html"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pasteboard_type(c.mime), c.type) << c.mime;
}

TEST(ClipboardError, DisplaysTheKindName) {
    struct Case {
        Error error;
        const char *text;
    };
    const Case cases[] = {
        {Error::Unsupported, "clipboard: Unsupported"},
        {Error::Unavailable, "clipboard: Unavailable"},
        {Error::InvalidData, "clipboard: InvalidData"},
        {Error::TooLarge, "clipboard: TooLarge"},
        {Error::Busy, "clipboard: Busy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(to_string(c.error), c.text);
        // The stream operator is checked next to to_string() so that the two cannot drift apart.
        std::ostringstream out;
        out << c.error;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(Content, RepresentationCopiesTheTypeAndTakesTheData) {
    std::string mime = "text/plain";
    Data data = bytes("hi");
    Representation rep(mime, data);
    // Changing the source string afterwards shows that the representation holds its own copy of
    // the text.
    mime[0] = 'X';
    EXPECT_EQ(rep.mime, "text/plain");
    EXPECT_EQ(rep.data, data); // the same shared buffer
    EXPECT_EQ(Representation("text/plain", nullptr).size(), 0u);
}

TEST(Content, ValidateChecksCountTypesAndSize) {
    // Gives every representation a different type, so only the count can make the content invalid.
    auto numbered = [](std::size_t n) {
        Content c;
        for (std::size_t i = 0; i < n; ++i)
            c.representations.emplace_back("application/x-" + std::to_string(i), bytes("x"));
        return c;
    };
    // Shared buffers, so the large cases cost one allocation each.
    Data half = std::make_shared<const std::vector<std::uint8_t>>(kMaxDataBytes / 2);
    // Breaks the size limit on its own, whatever else the content holds.
    Data huge = std::make_shared<const std::vector<std::uint8_t>>(kMaxDataBytes + 1);
    Data one = bytes("1");
    auto content = [](std::vector<Representation> reps) { return Content{std::move(reps)}; };

    struct Case {
        const char *what;
        Content content;
        std::optional<Error> expected;
    };
    // Two halves make exactly the limit, so one more byte tips the sum over while an empty buffer
    // does not. The last three rows each break two rules and fix which error wins: "bad" before
    // the huge buffer gives InvalidData, the reverse order gives TooLarge, so representations are
    // judged in order. Where a single one is both a duplicate and too large, the duplicate is
    // reported.
    const Case cases[] = {
        {"none", Content{}, Error::InvalidData},
        {"one", numbered(1), std::nullopt},
        {"32", numbered(32), std::nullopt},
        {"33", numbered(33), Error::InvalidData},
        {"the same type twice", content({{"text/plain", one}, {"text/plain", one}}), Error::InvalidData},
        {"types differing in case", content({{"text/plain", one}, {"TEXT/PLAIN", one}}), std::nullopt},
        {"an invalid type", content({{"text/plain", one}, {"text plain", one}}), Error::InvalidData},
        {"exactly 64 MiB", content({{"a/b", half}, {"a/c", half}}), std::nullopt},
        {"one byte more", content({{"a/b", half}, {"a/c", half}, {"a/d", one}}), Error::TooLarge},
        {"empty data counts nothing", content({{"a/b", half}, {"a/c", half}, {"a/d", bytes("")}}),
         std::nullopt},
        {"too large before an invalid type", content({{"a/b", huge}, {"bad", one}}), Error::TooLarge},
        {"invalid type before too large", content({{"bad", one}, {"a/b", huge}}), Error::InvalidData},
        {"duplicate before too large", content({{"a/b", one}, {"a/b", huge}}), Error::InvalidData},
    };
    for (const auto &c : cases) {
        auto result = c.content.validate();
        // An empty expectation means the content must validate.
        if (c.expected) {
            ASSERT_FALSE(result) << c.what;
            EXPECT_EQ(result.error(), *c.expected) << c.what;
        } else {
            EXPECT_TRUE(result) << c.what;
        }
    }
}
