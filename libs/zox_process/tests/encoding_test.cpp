/*
 * Checks the base64 and SHA-256 code against fixed tables of inputs and expected results. Base64
 * is tested in both directions and then for what the decoder tolerates or rejects; SHA-256 is fed
 * the same data in differently sized pieces, which must all lead to one digest. The helpers
 * convert between text, bytes and hex so the tables can stay readable.
 */
#include "zox_process/encoding/base64.h"
#include "zox_process/encoding/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace zox_process;

namespace {

// Each char is converted to an unsigned byte, so "\xff" becomes 255 even where char is signed.
std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::string hex(const sha256::Digest &d) {
    std::string out;
    // Two hex digits and the terminating null.
    char buf[3];
    for (auto b : d) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

// The chunk must be above zero or the loop would not advance. The last piece may be shorter, as
// substr clamps it, and empty data reaches finalize without any update.
std::string digest_of(std::string_view data, std::size_t chunk) {
    sha256::Sha256 h;
    for (std::size_t i = 0; i < data.size(); i += chunk)
        h.update(data.substr(i, chunk));
    return hex(std::move(h).finalize());
}

} // namespace

TEST(Base64, EncodesWithPadding) {
    struct Case {
        std::string in, out;
    };
    // The bytes ff fe fd split into the six-bit values 63, 63, 59 and 61, giving "//79" and so
    // covering the slash. The two-null input needs an explicit length, since a plain literal would
    // end at its first null.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {std::string("\0\0", 2), "AAA="},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(base64::encode(c.in), c.out) << c.in;
        EXPECT_EQ(base64::decode(c.out), bytes(c.in)) << c.out;
    }
    // Every byte value once. 256 is 85 groups of three plus one byte, so the round trip also goes
    // through padding.
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(std::uint8_t(i));
    EXPECT_EQ(base64::decode(base64::encode(all)), all);
}

TEST(Base64, DecodingIsTolerantOfBlanksAndMissingPadding) {
    struct Case {
        const char *in;
        std::optional<std::string> out;
    };
    // In "Zh==" the symbols are 25 and 33, or 011001 100001: the first eight bits are "f" and the
    // last four, 0001, are dropped. Five data symbols are rejected because the fifth carries six
    // bits, too few for a byte.
    const Case cases[] = {
        {"Zm9vYg==", "foob"},
        {"Zm9vYg", "foob"},
        {"Zm9vYmE", "fooba"},
        {"Zm9v\r\nYmFy", "foobar"},
        {" Z m 9 v\tYg = = \n", "foob"}, // blanks after padding too
        {"", ""},
        {" \n\t\r", ""},
        {"Zh==", "f"}, // leftover low bits are not checked
        // rejected
        {"Zm9vY", std::nullopt},    // five data symbols
        {"Zm9==", std::nullopt},    // three data symbols and two padding
        {"=Z", std::nullopt},       // data after padding
        {"Zg==Zg==", std::nullopt}, // data after padding
        {"Zm-v", std::nullopt},     // "-" is not in the alphabet
        {"Zm9v-", std::nullopt},
        {"Zm_v", std::nullopt},
        {"Z===", std::nullopt}, // more than two padding characters
        {"Zg===", std::nullopt},
        {"=", std::nullopt},
        {"Zm9v=", std::nullopt}, // padding that does not complete a group
        {"Zm8=\xc3\xa9", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        auto got = base64::decode(c.in);
        // An empty result and a rejection are different outcomes: "" must decode to zero bytes,
        // not to nullopt.
        if (c.out)
            EXPECT_EQ(got, bytes(*c.out));
        else
            EXPECT_EQ(got, std::nullopt);
    }
}

TEST(Sha256, MatchesStandardDigests) {
    struct Case {
        std::string data;
        const char *digest;
    };
    // Padding adds at least one byte and an eight-byte length to 64-byte blocks. 55 + 9 = 64 just
    // fits one block, 56 spills into a second, and 119 + 9 = 128 exactly fills two.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // lengths around the padding boundary
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // A chunk of size + 1 passes non-empty data in one update and stays above zero for the empty
    // case. 64 matches the block size, while 1, 7 and 65 leave partial blocks to be carried
    // between updates.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.size());
        // Fed at once and in awkward pieces: the buffering must not change the digest.
        for (std::size_t chunk :
             {c.data.size() + 1, std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(65)})
            EXPECT_EQ(digest_of(c.data, chunk), c.digest) << "chunk " << chunk;
    }
}
