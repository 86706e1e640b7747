/*
 * Checks valid_text against a table of byte strings, printing the `what` of a case that fails.
 */
#include "zoxapp/files/valid_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zoxapp::files {
namespace {

TEST(ValidText, UpTo32MiBOfUtf8WithoutAZeroByte) {
    struct Case {
        std::string what;
        std::string bytes;
        bool valid;
    };
    // The explicit length 5 keeps the bytes after the zero, which a plain literal would cut off at
    // "ab". The last two cases straddle kMaxDocumentBytes: the limit itself passes, one byte more
    // fails.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "# Notes\n", true},
        {"utf-8", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", true},
        {"a zero byte", std::string("ab\0cd", 5), false},
        {"a zero byte in a long text", std::string(100, 'x') + std::string(1, '\0') + std::string(100, 'x'),
         false},
        {"latin-1", "caf\xE9", false},
        {"cut short", "\xE2\x82", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"exactly 32 MiB", std::string(kMaxDocumentBytes, 'a'), true},
        {"one byte more", std::string(kMaxDocumentBytes + 1, 'a'), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(valid_text(c.bytes), c.valid) << c.what;
}

} // namespace
} // namespace zoxapp::files
