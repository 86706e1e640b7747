// Replies, memory sizes and the element-id catalog.
#include <gtest/gtest.h>

#include "test_support.h"
#include "zox_script_protocol/ids/id_catalog.h"
#include "zox_script_protocol/ids/id_evidence.h"
#include "zox_script_protocol/memory/memory_size.h"
#include "zox_script_protocol/reply/reply.h"

namespace zox_script_protocol {
namespace {

// Members have a fixed order, and most are left out when unset. The ok, retryable and
// screenshot_unsupported flags are written even when false.
TEST(Reply, WritesMembersInOrderUnderTheirConditions) {
    EXPECT_EQ(Reply::fail("bad token", false).to_line(),
              R"({"ok":false,"error":"bad token","retryable":false,"screenshot_unsupported":false})");
    EXPECT_EQ(Reply::success().to_line(), R"({"ok":true,"retryable":false,"screenshot_unsupported":false})");

    Reply full = Reply::success();
    // The evidence is written ahead of `ok`, although the short replies begin with `ok`. Each
    // class is written as a lower-case word.
    full.id_evidence = {{"editor::save", ids::EvidenceClass::Interaction},
                        {"list::row", ids::EvidenceClass::Negative}};
    full.png_base64 = "iVBO";
    full.capture_revision = 7;
    // Set to false on purpose: the member must still appear, because whether it was set decides
    // that, not its value.
    full.fast_animations = false;
    // Given as b then a but written as a then b, since nlohmann::json keeps object keys sorted.
    // The null member must survive as well.
    full.data = nlohmann::json{{"b", 1}, {"a", nullptr}};
    // An unknown size is written as `"bytes":null` and not left out, so the sample keeps both
    // members.
    full.memory_sample = MemorySample{std::nullopt, "physical_footprint"};
    full.main_thread_stalled = true;
    full.retry_soon = true; // never written
    EXPECT_EQ(
        full.to_line(),
        R"({"id_evidence":[{"family":"editor::save","class":"interaction"},{"family":"list::row","class":"negative"}],)"
        R"("ok":true,"retryable":false,"png_base64":"iVBO","screenshot_unsupported":false,"capture_revision":7,)"
        R"("fast_animations":false,"data":{"a":null,"b":1},"memory_sample":{"bytes":null,"metric":"physical_footprint"},)"
        R"("main_thread_stalled":true})");
    // The parentheses around the braced value are needed: the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ((MemorySample{123, "physical_footprint"}).to_json().dump(),
              R"({"bytes":123,"metric":"physical_footprint"})");
    // An error quoting bytes that are not UTF-8 is mended, not thrown.
    EXPECT_EQ(
        Reply::fail("bad \xff", true).to_line(),
        "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD\",\"retryable\":true,\"screenshot_unsupported\":false}");
}

// Sizes must come out exactly or be refused, with no rounding or clamping.
TEST(MemorySize, ParsesUnitTexts) {
    struct Case {
        const char *text;
        std::optional<std::uint64_t> bytes;
    };
    // Units ignore letter case, and a bare number means bytes. Decimal units step by 1000 and the
    // `i` units by 1024, so 512MiB is 512 * 1048576 = 536870912. A fraction is fine when the
    // product is whole: 0.5KiB is 512, but 1.5b is refused. 16EiB is 2^64, one more than the
    // largest value. The text 18446744073709551615.0 must give that largest value exactly, which
    // rules out going through a double.
    std::vector<Case> cases = {
        {"500MB", 500000000},
        {"1G", 1000000000},
        {"512MiB", 536870912},
        {" 2 gb ", 2000000000},
        {"1.5k", 1500},
        {"0.5KiB", 512},
        {"64", 64},
        {"3b", 3},
        {"1TiB", 1099511627776ull},
        {"2.25tb", 2250000000000ull},
        {"18446744073709551615", UINT64_MAX},
        {"16EiB", std::nullopt},
        {"1.5b", std::nullopt},
        {"1.", std::nullopt},
        {".5k", std::nullopt},
        {"1.2.3k", std::nullopt},
        {"5 bytes", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999999999999999999999", std::nullopt},
        {"1.00000000000000000000000000000000000000001", std::nullopt},
        {"18446744073709551615.0", UINT64_MAX},
        // White space in the Unicode sense: a no-break space before the unit,
        // ideographic and em spaces around the text.
        {"500\u00A0MB", 500000000},
        {"\u3000 64\u2003", 64},
        {"64\u200B", std::nullopt}, // a zero-width space is no white space
        {"64\xFF", std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(memory::parse(c.text), c.bytes) << c.text;
}

// Sample shared by the tests below. The family `list::row` is declared twice, keyed first and
// static last, so that lookup and validation can both be tried on the clash. The family `a::` ends
// in colons to test where a reference is split.
ids::IdCatalog sample_catalog() {
    ids::IdCatalog catalog;
    catalog.declarations = {
        {"editor::toolbar::save", false, "zoxapp", "0.1.1", {"src/toolbar.rs:10"}},
        {"list::row", true, "zox_pieces", "0.1.1", {}},
        {"a::", true, "zox_core", "0.1.1", {}},
        {"list::row", false, "shadowed", "9", {}},
    };
    return catalog;
}

// A reference is a family, followed for keyed families by a colon and a key. A static family
// refuses a key and a keyed family requires the colon, though the key after it may be empty.
TEST(IdCatalog, ResolvesReferences) {
    auto catalog = sample_catalog();
    struct Case {
        const char *reference;
        const char *package; // nullptr: refused
        const char *message;
    };
    // A key has one accepted spelling. The slash must be written %2F with upper-case digits, while
    // %41 is refused because the letter A needs no escape. The decoded bytes must be UTF-8: C3
    // alone is cut short, and ED A0 80 encodes a surrogate. The plain `list::row` is refused
    // although a static declaration of it exists, so the first declaration decides. In `a:::b` the
    // family is `a::` and the key `b`.
    std::vector<Case> cases = {
        {"editor::toolbar::save", "zoxapp", ""},
        {"editor::toolbar::save:x", nullptr,
         R"(element ID "editor::toolbar::save:x" has wrong static/keyed shape)"},
        {"list::row", nullptr, R"(element ID "list::row" has wrong static/keyed shape)"},
        {"list::row:", "zox_pieces", ""},
        {"list::row:a%2Fb", "zox_pieces", ""},
        {"list::row:a%2fb", nullptr, "element key escapes require uppercase hexadecimal"},
        {"list::row:%41", nullptr, "unnecessary element key escape"},
        {"list::row:a/b", nullptr, "noncanonical element key; use percent-encoded UTF-8"},
        {"list::row:ab%4", nullptr, "noncanonical element key; use percent-encoded UTF-8"},
        {"list::row:ab%", nullptr, "noncanonical element key; use percent-encoded UTF-8"},
        {"list::row:%C3", nullptr, "element key is not UTF-8"},
        {"list::row:%C3%A9", "zox_pieces", ""},
        {"list::row:%ED%A0%80", nullptr, "element key is not UTF-8"},
        {"a:::b", "zox_core", ""},
        {"nope::x", nullptr, R"(undeclared element ID "nope::x")"},
        {"we\"ird\n:k", nullptr, R"(undeclared element ID "we\"ird\n")"},
    };
    for (auto &c : cases) {
        auto d = catalog.resolve(c.reference);
        // The package pointer also chooses the branch: set means the reference must resolve to
        // that package, null means it must be refused with the message.
        if (c.package) {
            ASSERT_TRUE(d) << c.reference << ": " << d.error();
            EXPECT_EQ((*d)->package, c.package) << c.reference;
        } else {
            ASSERT_FALSE(d) << c.reference;
            EXPECT_EQ(d.error(), c.message) << c.reference;
        }
    }
}

TEST(IdCatalog, ValidatesAndWrites) {
    auto catalog = sample_catalog();
    // The two declarations differ in shape, package and version, yet the family name alone makes
    // them duplicates.
    EXPECT_EQ(catalog.validate().error(), "duplicate registry family list::row");
    // Drops the last declaration, the second `list::row`. The catalog is then valid, so the
    // version set below is the one fault left to report.
    catalog.declarations.pop_back();
    EXPECT_TRUE(catalog.validate());
    catalog.schema_version = 2;
    EXPECT_EQ(catalog.validate().error(), "unsupported element registry version");
    ids::IdCatalog small;
    small.declarations = {{"x", true, "p", "1", {"a", "b"}}};
    // Members are written in declaration order, not sorted by name, and a catalog whose version
    // was not set says 1.
    EXPECT_EQ(small.to_json().dump(),
              R"({"schema_version":1,"declarations":[{"family":"x","keyed":true,"package":"p",)"
              R"("version":"1","locations":["a","b"]}]})");
}

TEST(IdCatalog, RecordsReadBackAndRefuseBadFields) {
    auto catalog = sample_catalog();
    // The round trip goes through nlohmann::json, which sorts the keys, so the reader has to find
    // members by name. The sample still holds its duplicate family, and reading accepts it:
    // duplicates are a matter for validate, which callers run themselves.
    auto back = ids::IdCatalog::from_value(*from_nlohmann(nlohmann::json(catalog.to_json())));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, catalog);
    // Evidence may be given by place, and its class as a map with one key and a null value, which
    // means the same as the bare word.
    auto evidence = ids::IdEvidence::from_value(testing_support::parse(R"(["list::row",{"negative":null}])"));
    ASSERT_TRUE(evidence) << evidence.error();
    EXPECT_EQ(*evidence, (ids::IdEvidence{"list::row", ids::EvidenceClass::Negative}));

    struct Case {
        const char *input;
        const char *message;
    };
    // Messages carry no position because the value is already parsed. A number of the right kind
    // but outside the range is an invalid value, while a map in place of a list is an invalid
    // type. A positional declaration needs all five elements, so leaving off the locations gives
    // length 4.
    std::vector<Case> catalogs = {
        {R"({"schema_version":1})", "missing field `declarations`"},
        {R"({"schema_version":-1,"declarations":[]})", "invalid value: integer `-1`, expected u32"},
        {R"({"schema_version":1,"declarations":[{"family":"x"}]})", "missing field `keyed`"},
        {R"({"schema_version":1,"declarations":[["x",true,"p","v"]]})",
         "invalid length 4, expected struct IdDeclaration with 5 elements"},
        {R"({"schema_version":1,"declarations":{}})", "invalid type: map, expected a sequence"},
        {R"([])", "invalid length 0, expected struct IdCatalog with 2 elements"},
        {R"([1,[],3])", "invalid length 3, expected 2 elements in sequence"},
        {R"("x")", R"(invalid type: string "x", expected struct IdCatalog)"},
    };
    for (auto &c : catalogs) {
        auto r = ids::IdCatalog::from_value(testing_support::parse(c.input));
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error(), c.message) << c.input;
    }
    // The duplicate case depends on the parsed value keeping both `family` members; a map that
    // kept one of them would hide the repeat.
    std::vector<Case> evidences = {
        {R"({"family":"f","class":"seen"})",
         "unknown variant `seen`, expected one of `interaction`, `assertion`, `observed`, `negative`"},
        {R"({"family":"f","class":"observed","family":"g"})", "duplicate field `family`"},
        {R"({"family":"f","class":5})", "invalid type: integer `5`, expected string or map"},
        {R"({"class":"observed"})", "missing field `family`"},
    };
    for (auto &c : evidences) {
        auto r = ids::IdEvidence::from_value(testing_support::parse(c.input));
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error(), c.message) << c.input;
    }
}

} // namespace
} // namespace zox_script_protocol
