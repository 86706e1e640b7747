/*
 * Exercises parse_font_names and font_ident on fonts built in memory by the fixture. The first
 * tests fix which record supplies the family and PostScript names, and which version tags and
 * collections are accepted. Later ones damage or cut a font that is first shown to parse, so a
 * failure can be laid to the damage alone. Most tests are tables of cases whose label or input is
 * printed on a mismatch.
 */
#include "font_fixture.h"

#include "zox_fonts/names/font_ident.h"
#include "zox_fonts/names/font_names.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace font_fixture;
using zox_fonts::FontNames;
using zox_fonts::parse_font_names;

namespace {

// Wraps the records in a complete single font, so that a test states only what it varies.
std::optional<FontNames> names_of(const std::vector<NameRecord> &records, std::uint32_t version = kTrueType) {
    return parse_font_names(font(name_table(records), version));
}

// Without a second argument the PostScript name is expected to be absent, not merely empty.
FontNames named(const std::string &family, std::optional<std::string> postscript = std::nullopt) {
    return FontNames{family, std::move(postscript)};
}

} // namespace

TEST(FontNames, ChoosesFamilyAndPostScriptNames) {
    struct Case {
        const char *what;
        std::vector<NameRecord> records;
        std::optional<FontNames> expected;
    };
    // The rows fix two rankings. The name id counts first: 16 beats 1 even when it comes from a
    // lower platform. Within one id, Windows beats Unicode, which beats Macintosh, and the earlier
    // record wins a tie. A font without a usable family gives no result at all, even if it has a
    // PostScript name.
    const Case cases[] = {
        {"windows names",
         {windows(1, u"Alpha Sans"), windows(6, u"AlphaSans-Regular")},
         named("Alpha Sans", "AlphaSans-Regular")},
        {"typographic family wins",
         {windows(1, u"Alpha Sans Light"), windows(16, u"Alpha Sans")},
         named("Alpha Sans")},
        {"typographic family of lower priority still wins",
         {windows(1, u"Alpha Light"), mac(16, "Alpha")},
         named("Alpha")},
        {"only a PostScript name", {windows(6, u"AlphaSans-Regular")}, std::nullopt},
        {"other name ids are ignored",
         {windows(4, u"Alpha Sans Regular"), windows(2, u"Regular")},
         std::nullopt},
        {"Windows other language beats Unicode and Macintosh",
         {mac(1, "Mac"), windows(1, u"German", 0x0407), unicode(1, u"Uni")},
         named("German")},
        {"Unicode beats Macintosh", {mac(1, "Mac"), unicode(1, u"Uni")}, named("Uni")},
        {"equal priority keeps the first",
         {windows(1, u"First", 0x0407), windows(1, u"Second", 0x040C)},
         named("First")},
        {"spaces only are ignored", {windows(1, u"   "), mac(1, "Mac Family")}, named("Mac Family")},
        {"only spaces", {windows(1, u" \t "), windows(6, u"Alpha")}, std::nullopt},
        {"surrounding whitespace is trimmed", {windows(1, u"\u00a0 Alpha Sans \u3000")}, named("Alpha Sans")},
        {"Macintosh Roman bytes are code points", {mac(1, "Caf\xe9")}, named("Caf\u00e9")},
        {"Macintosh other encodings are skipped", {NameRecord{1, 1, 0, 1, bytes("Kana")}}, std::nullopt},
        {"ISO platform is skipped", {NameRecord{2, 0, 0, 1, bytes("Iso")}}, std::nullopt},
        {"Windows symbol encoding reads as UTF-16",
         {NameRecord{3, 0, 0x0409, 1, utf16(u"Sym")}},
         named("Sym")},
        {"surrogate pairs decode, unpaired ones are replaced",
         {windows(1, std::u16string(u"A") + u"\U0001F600" + char16_t(0xD800) + u"B" + char16_t(0xDC00))},
         named("A\U0001F600\uFFFDB\uFFFD")},
        {"odd lengths are rounded down", {NameRecord{3, 1, 0x0409, 1, {0, 'A', 0, 'B', 0}}}, named("AB")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names_of(c.records), c.expected) << c.what;
}

TEST(FontNames, UsEnglishWindowsNameWinsInAnyOrder) {
    std::vector<NameRecord> records = {windows(1, u"Windows US"), unicode(1, u"Unicode"), mac(1, "Mac"),
                                       windows(1, u"Windows FR", 0x040C)};
    // next_permutation stops once it wraps round to sorted order, so starting sorted visits all 4!
    // = 24 orders. Both calls must use the same comparison, and the four strings must differ, or
    // orders would be missed.
    std::sort(records.begin(), records.end(), [](auto &a, auto &b) { return a.data < b.data; });
    do {
        EXPECT_EQ(names_of(records), named("Windows US"));
    } while (std::next_permutation(records.begin(), records.end(),
                                   [](auto &a, auto &b) { return a.data < b.data; }));
}

TEST(FontNames, AcceptsOnlyTheKnownVersionTags) {
    // The same records serve for each tag, so only the first four bytes of the font decide the
    // outcome.
    std::vector<NameRecord> records = {windows(1, u"Alpha")};
    EXPECT_EQ(names_of(records, kTrueType), named("Alpha"));
    EXPECT_EQ(names_of(records, kOpenType), named("Alpha"));
    EXPECT_EQ(names_of(records, 0x74727565), named("Alpha")); // "true"
    EXPECT_EQ(names_of(records, 0x774F4646), std::nullopt);   // "wOFF"
    EXPECT_EQ(names_of(records, 0x00020000), std::nullopt);
}

TEST(FontNames, CollectionsYieldTheirFirstFont) {
    Bytes ttc =
        collection({name_table({windows(1, u"First Face")}), name_table({windows(1, u"Second Face")})});
    EXPECT_EQ(parse_font_names(ttc), named("First Face"));
    // Fifteen bytes: the header announces one font, but just three of the four bytes of its offset
    // are there.
    Bytes short_ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(parse_font_names(short_ttc), std::nullopt);
    EXPECT_EQ(parse_font_names(Bytes{0, 1, 0}), std::nullopt);
    EXPECT_EQ(parse_font_names(Bytes{}), std::nullopt);
}

// Offsets in the file are 32 and 16 bits wide; sums of them must be bounded by the
// file rather than wrap around, and no read may leave the buffer.
TEST(FontNames, HostileOffsetsAreCheckedAgainstTheFileLength) {
    const Bytes good = font(name_table({windows(1, u"Alpha"), windows(6, u"Alpha-Regular")}));
    ASSERT_EQ(parse_font_names(good), named("Alpha", "Alpha-Regular"));
    // Both are const integers with constant initialisers, so the lambdas below can use them
    // without a capture. A capture would stop them from converting to the plain function pointer
    // in Case.
    const std::size_t name = kNameTableStart;
    const std::size_t first_record = name + 6;

    struct Case {
        const char *what;
        void (*mutate)(Bytes &);
        std::optional<FontNames> expected;
    };
    // In a 12-byte name record the length sits at byte 8 and the string offset at byte 10. So
    // first_record + 10 is the family's offset, and first_record + 12 + 8 the PostScript name's
    // length. A bad table loses everything, a bad family string also leaves no result, and a bad
    // PostScript string costs only that name.
    const Case cases[] = {
        {"name offset past the end", [](Bytes &f) { set32(f, kNameRecordOffset, 0x7FFFFFFF); }, std::nullopt},
        {"name offset + length wraps 32 bits",
         [](Bytes &f) {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which is less than the file length and
             // would pass a check on the wrapped sum.
             set32(f, kNameRecordOffset, 0xFFFFFFF0);
             set32(f, kNameRecordLength, 0x20);
         },
         std::nullopt},
        {"name length past the end",
         [](Bytes &f) { set32(f, kNameRecordLength, static_cast<std::uint32_t>(f.size())); }, std::nullopt},
        {"name table shorter than its header", [](Bytes &f) { set32(f, kNameRecordLength, 5); },
         std::nullopt},
        {"table count far beyond the file", [](Bytes &f) { set16(f, 4, 0xFFFF); },
         named("Alpha", "Alpha-Regular")},
        {"no name table", [](Bytes &f) { f[12 + 16] = 'x'; }, std::nullopt},
        {"no name records", [](Bytes &f) { set16(f, name + 2, 0); }, std::nullopt},
        {"more name records than the table holds", [](Bytes &f) { set16(f, name + 2, 0xFFFF); },
         std::nullopt},
        {"storage offset past the table", [](Bytes &f) { set16(f, name + 4, 0xFFFF); }, std::nullopt},
        {"string offset + length wraps 16 bits",
         [](Bytes &f) {
             // The sum is 0x10010, which cut to 16 bits becomes 0x10, a place inside the 66-byte
             // table.
             set16(f, name + 4, 0xFFF0);
             set16(f, first_record + 10, 0x0020);
         },
         std::nullopt},
        {"family string past the table is skipped", [](Bytes &f) { set16(f, first_record + 10, 0x7FFF); },
         std::nullopt},
        {"PostScript string past the table is skipped",
         [](Bytes &f) { set16(f, first_record + 12 + 8, 0xFFFF); }, named("Alpha")},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        Bytes hostile = good;
        c.mutate(hostile);
        EXPECT_EQ(parse_font_names(hostile), c.expected) << c.what;
    }
}

TEST(FontNames, HostileCollectionOffsetsAreCheckedAgainstTheFileLength) {
    Bytes good = collection({name_table({windows(1, u"Alpha")})});
    ASSERT_EQ(parse_font_names(good), named("Alpha"));
    for (std::uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF0u, static_cast<std::uint32_t>(good.size()),
                                 static_cast<std::uint32_t>(good.size() - 3), 0u}) {
        Bytes hostile = good;
        // Byte 12 holds the first font's offset, after the tag, version and count. The values
        // tried are two near the 32-bit limit, the exact end of the file, a spot with three bytes
        // left, which is too few for a version tag, and 0, which leads back to the collection's
        // own tag.
        set32(hostile, 12, offset);
        EXPECT_EQ(parse_font_names(hostile), std::nullopt) << offset;
    }
}

// Every prefix of a font or collection is copied into a buffer of exactly that size,
// so a read past the end is caught by the address sanitizer build.
TEST(FontNames, TruncatedFilesNeverReadOutOfBounds) {
    const Bytes files[] = {
        font(name_table({windows(1, u"Alpha"), windows(16, u"Alpha Family"), windows(6, u"Alpha-Regular")})),
        collection(
            {name_table({mac(1, "Alpha"), unicode(6, u"Alpha-Regular")}), name_table({mac(1, "Beta")})}),
    };
    for (const auto &file : files) {
        const auto full = parse_font_names(file);
        // The loop below dereferences full, so a file that fails to parse whole must end the test
        // here.
        ASSERT_TRUE(full);
        for (std::size_t n = 0; n < file.size(); ++n) {
            // The heap block has exactly n bytes. A view into the longer original would hide an
            // overrun, as the bytes after the cut would still be readable.
            auto prefix = std::make_unique<std::uint8_t[]>(n);
            std::copy_n(file.begin(), n, prefix.get());
            auto names = parse_font_names({prefix.get(), n});
            if (names) { // a cut may drop a string, never invent one
                // The first file's full family is its id 16 name; its id 1 name, Alpha, is allowed
                // as the fallback if the other is lost.
                EXPECT_TRUE(names->family == full->family || names->family == "Alpha") << n;
            }
        }
    }
}

TEST(FontIdent, MakesLowerCaseIdentifiersThatBeginWithALetter) {
    struct Case {
        const char *name;
        const char *ident;
    };
    // Each character other than an ASCII letter or digit becomes one underscore, counted by code
    // point and not by byte: the two bytes of é give one. An invalid byte also gives one. An r is
    // put in front when the result would be empty or not start with a letter.
    const Case cases[] = {
        {"Alpha Sans", "alpha_sans"},
        {"JetBrains Mono-Bold", "jetbrains_mono_bold"},
        {"3270 Font", "r3270_font"},
        {"", "r"},
        {"_x", "r_x"},
        {"Caf\u00e9", "caf_"},
        {"\u65e5\u672c", "r__"},
        {"A\xff", "a_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zox_fonts::font_ident(c.name), c.ident) << c.name;
}
