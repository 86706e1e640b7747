/*
 * Checks how element IDs are named, keyed, collected and looked up. Validation, key encoding and
 * `family_of` are tested on plain text, and registry merging on lists made with `decl`, so those
 * results don't depend on what else is linked. The last tests read the program-wide `registry()`
 * and `id_catalog()`, which must hold the three declarations made here next to the system's own
 * families. Registry and catalog calls give a value or an error text, which is why several tests
 * stop at an ASSERT before reading further.
 */
#include "zox_core/ids/element_id.h"
#include "zox_core/ids/id_catalog.h"
#include "zox_core/ids/registry.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zox_core::element_id {
namespace {

// Declarations of this test program, registered like any library's.
ZOX_ELEMENT_ID(kTestEditor, "test_editor", "zox-core-tests", "0.1.0");
// A keyed family: its IDs are the name, one colon and a key, so key 42 gives `test::row:42`. The
// bare name `test::row` doesn't resolve in the catalog.
ZOX_KEYED_ELEMENT_ID(kTestRow, "test::row", "zox-core-tests", "0.1.0");
ZOX_ELEMENT_ID(kTestSearch, "test::search_field", "zox-core-tests", "0.1.0");

// Gives the text of the panic raised by `validate_name`, so a table can compare messages. Only
// `Panic` is caught: an exception of another type leaves the helper and fails the test.
std::string rejection(std::string_view name) {
    try {
        validate_name(name);
    } catch (const zox_process::Panic &p) {
        return p.what();
    }
    return "";
}

TEST(ElementIdValidation, EachBrokenRuleHasItsMessage) {
    struct Case {
        std::string_view name;
        std::string message;
    };
    // Some names break two rules, and the table fixes which message wins. `Sidebar` doesn't start
    // with a lowercase letter either, yet gets the snake_case message, while `9lives` and `_a` get
    // the first-letter one. `a:::b` is an empty segment, not a bad separator like `a:b`. The
    // first-letter rule holds for later segments too, as `a::_b` shows.
    const Case cases[] = {
        {"", "element ID must not be empty"},
        {"a__b", "double underscore in element ID"},
        {"_a", "element ID must start with a lowercase ASCII letter"},
        {"a_", "element ID must not end with underscore"},
        {"a::", "empty element ID namespace segment"},
        {"a:b", "invalid namespace separator"},
        {"a::fn", "`fn` is a reserved word and cannot be used in an element ID"},
        {"macro_rules", "`macro_rules` is a reserved word and cannot be used in an element ID"},
        {"Sidebar", "element IDs use lowercase ASCII snake_case, not raw identifiers"},
        {"a-b", "element IDs use lowercase ASCII snake_case, not raw identifiers"},
        {"9lives", "element ID must start with a lowercase ASCII letter"},
        {"::a", "empty element ID namespace segment"},
        {"a:::b", "empty element ID namespace segment"},
        {"a::_b", "element ID must start with a lowercase ASCII letter"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rejection(c.name), c.message) << c.name;
}

TEST(ElementIdValidation, SnakeCaseSegmentsPass) {
    // `validate_name` hands back the name it accepts. Digits may follow the first letter of a
    // segment, even right after an underscore as in `color_picker_2`.
    for (std::string_view name : {"editor", "zox::search", "color_picker_2::hue_ring", "a1::b_2::c", "box_x"})
        EXPECT_EQ(validate_name(name), name);
}

TEST(ElementIdValidation, DeclaredNamesAreCheckedAtCompileTime) {
    // `declare` is consteval: these were validated when this file compiled.
    static_assert(kTestEditor.name == "test_editor");
    static_assert(kTestRow.keyed && !kTestEditor.keyed);
    EXPECT_NE(kTestRow.file.find("element_id_test.cpp"), std::string_view::npos);
    EXPECT_GT(kTestRow.line, 0u);
}

TEST(ElementIdKeys, WithKeyEncodings) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Integers are written in decimal at full width: the int8_t -128 must come out as a number,
    // not a character, and the 128-bit limits must not be cut to 64 bits. Text keys are
    // percent-encoded byte by byte with uppercase hex, so the UTF-8 bytes C3 A9 become `%C3%A9`. A
    // colon becomes `%3A`, which leaves the one before the key as the only single colon in the ID.
    const Case cases[] = {
        {ElementId::with_key(kTestRow, 42).text(), "test::row:42"},
        {ElementId::with_key(kTestRow, -7).text(), "test::row:-7"},
        {ElementId::with_key(kTestRow, std::int8_t(-128)).text(), "test::row:-128"},
        {ElementId::with_key(kTestRow, INT64_MIN).text(), "test::row:-9223372036854775808"},
        {ElementId::with_key(kTestRow, UINT64_MAX).text(), "test::row:18446744073709551615"},
        {ElementId::with_key(kTestRow, static_cast<__int128>(-1) << 127).text(),
         "test::row:-170141183460469231731687303715884105728"},
        {ElementId::with_key(kTestRow, ~static_cast<unsigned __int128>(0)).text(),
         "test::row:340282366920938463463374607431768211455"},
        {ElementId::with_key(kTestRow, "a b").text(), "test::row:a%20b"},
        {ElementId::with_key(kTestRow, "a/b").text(), "test::row:a%2Fb"},
        {ElementId::with_key(kTestRow, "~-._").text(), "test::row:~-._"},
        {ElementId::with_key(kTestRow, "\xc3\xa9").text(), "test::row:%C3%A9"},
        {ElementId::with_key(kTestRow, "k:v").text(), "test::row:k%3Av"},
        {ElementId::with_key(kTestRow, std::string("")).text(), "test::row:"},
        {ElementId(kTestEditor).text(), "test_editor"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ElementIdKeys, IdsCompareByText) {
    // Both sides have the text `test::row:1`. The type of the key is not part of the ID, so a
    // number and a string that print alike give the same ID.
    EXPECT_EQ(ElementId::with_key(kTestRow, 1), ElementId::with_key(kTestRow, "1"));
    EXPECT_NE(ElementId::with_key(kTestRow, 1), ElementId::with_key(kTestRow, 2));
}

TEST(ElementIdKeys, FamilyOf) {
    struct Case {
        std::string_view id;
        std::string_view family;
    };
    // The family ends at the colon left over when `::` pairs are taken from the left. In `a::b:k`
    // that is the one before `k`; in `a:::b` it is the third, which leaves `a::`. So names that
    // validation refuses are split too, and a key may be empty, as in `list::row:`.
    const Case cases[] = {
        {"sidebar:3", "sidebar"},
        {"zox::search", "zox::search"},
        {"a::b:k", "a::b"},
        {"a::b:k%3Ax", "a::b"},
        {"", ""},
        {"editor", "editor"},
        {"a:::b", "a::"},
        {"list::row:", "list::row"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(family_of(c.id), c.family) << c.id;
}

Declaration decl(std::string_view name, bool keyed, std::string_view file = "", std::uint32_t line = 0,
                 std::string_view package = "pkg", std::string_view version = "1.0") {
    return Declaration{name, package, version, file, line, keyed};
}

TEST(ElementIdRegistry, MergesAgreeingDeclarationsSortedByName) {
    std::vector<Declaration> list = {
        decl("zeta", false, "b.cpp", 9),
        decl("alpha", true, "z.cpp", 2),
        decl("zeta", false, "a.cpp", 5),
        decl("zeta", false, "b.cpp", 9),
        decl("mid", false),
        decl("alpha", true, "z.cpp", 10),
    };
    Registry got = build_registry(list);
    ASSERT_TRUE(got);
    // Six declarations fold into three entries. The repeated `b.cpp:9` is kept once, and `mid`,
    // declared with no location, gets an empty list. Locations sort as text, so `z.cpp:10` comes
    // before `z.cpp:2`.
    std::vector<RegisteredId> want = {
        {"alpha", "pkg", "1.0", {"z.cpp:10", "z.cpp:2"}, true},
        {"mid", "pkg", "1.0", {}, false},
        {"zeta", "pkg", "1.0", {"a.cpp:5", "b.cpp:9"}, false},
    };
    EXPECT_EQ(*got, want);
}

TEST(ElementIdRegistry, ConflictsNameBothDeclarationsFirstMetFirst) {
    struct Case {
        std::vector<Declaration> list;
        std::string message;
    };
    // A name conflicts when the keyed flag, the package or the version differs; a different
    // location alone is no conflict. In the last case f.cpp:3 and e.cpp:1 agree and merge, so the
    // first half of the message shows e.cpp:1, the lowest location, though f.cpp:3 was met first.
    const Case cases[] = {
        {{decl("sidebar", true, "nav.cpp", 4), decl("sidebar", false)},
         "conflicting element ID declaration: sidebar (keyed in pkg 1.0 at nav.cpp:4; static in pkg 1.0)"},
        {{decl("sidebar", false), decl("sidebar", true, "nav.cpp", 4)},
         "conflicting element ID declaration: sidebar (static in pkg 1.0; keyed in pkg 1.0 at nav.cpp:4)"},
        {{decl("x", false, "", 0, "pkg", "1.0"), decl("x", false, "f.cpp", 1, "other", "1.0")},
         "conflicting element ID declaration: x (static in pkg 1.0; static in other 1.0 at f.cpp:1)"},
        {{decl("x", false, "f.cpp", 3), decl("x", false, "e.cpp", 1),
          decl("x", false, "g.cpp", 1, "pkg", "2.0")},
         "conflicting element ID declaration: x (static in pkg 1.0 at e.cpp:1; static in pkg 2.0 at "
         "g.cpp:1)"},
    };
    for (const Case &c : cases) {
        Registry got = build_registry(c.list);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), c.message);
    }
}

TEST(ElementIdRegistry, ProgramRegistryHoldsTheStaticDeclarations) {
    auto ids = registry();
    ASSERT_TRUE(ids) << ids.error();
    // The first entry with the name decides the answer. That is enough because merging leaves one
    // entry for a name; a wrong flag or package then gives false.
    auto has = [&](std::string_view name, bool keyed) {
        for (const RegisteredId &id : **ids)
            if (id.name == name)
                return id.keyed == keyed && id.package == "zox-core-tests";
        return false;
    };
    EXPECT_TRUE(has("test_editor", false));
    EXPECT_TRUE(has("test::row", true));
    EXPECT_TRUE(has("test::search_field", false));
    EXPECT_EQ(registry().value(), *ids); // built once, shared
}

TEST(ElementIdCatalog, CatalogOfTheRegistryValidatesAndResolves) {
    const auto &catalog = id_catalog();
    ASSERT_TRUE(catalog) << catalog.error();
    EXPECT_EQ(catalog->schema_version, 1u);
    EXPECT_TRUE(catalog->validate());
    auto ids = registry();
    ASSERT_EQ(catalog->declarations.size(), (*ids)->size());
    for (std::size_t i = 0; i < catalog->declarations.size(); ++i)
        EXPECT_EQ(catalog->declarations[i].family, (**ids)[i].name);

    // The key is encoded to `a%20b%2F%C3%A9` before the lookup, so `resolve` has to look past it
    // to find the family.
    auto row = catalog->resolve(ElementId::with_key(kTestRow, "a b/é").text());
    ASSERT_TRUE(row) << row.error();
    EXPECT_EQ((*row)->family, "test::row");
    EXPECT_TRUE((*row)->keyed);
    auto editor = catalog->resolve(ElementId(kTestEditor).text());
    ASSERT_TRUE(editor);
    EXPECT_EQ((*editor)->locations.size(), 1u);
    // A key on a family declared static, a keyed family without its key and an unknown name all
    // fail to resolve.
    EXPECT_FALSE(catalog->resolve("test_editor:1"));
    EXPECT_FALSE(catalog->resolve("test::row"));
    EXPECT_FALSE(catalog->resolve("never_declared"));
}

TEST(ElementIdCatalog, TheSystemsIdsAreAllDeclaredWithTheirVersions) {
    struct Want {
        std::string_view family;
        bool keyed;
        std::string_view package;
        std::string_view version;
    };
    // The list is exact in both directions, so a new family or a changed package version needs a
    // change here too.
    const Want table[] = {
        {"editor", false, "zox-editor", "0.1.1"},
        {"sidebar", true, "zox-pieces", "0.8.6"},
        {"document_tab", true, "zox-pieces", "0.8.6"},
        {"document_close", true, "zox-pieces", "0.8.6"},
        {"document_new", true, "zox-pieces", "0.8.6"},
        {"document_strip", true, "zox-pieces", "0.8.6"},
        {"zox_menu_item", true, "zox-pieces", "0.8.6"},
        {"stepper_decrement", true, "zox-pieces", "0.8.6"},
        {"stepper_increment", true, "zox-pieces", "0.8.6"},
        {"nav_menu", false, "zox-pieces", "0.8.6"},
        {"nav_reorder_list", false, "zox-pieces", "0.8.6"},
        {"nav_sections", false, "zox-pieces", "0.8.6"},
        {"zox::search", false, "zox-pieces", "0.8.6"},
        {"zox::sidebar_toggle", false, "zox-pieces", "0.8.6"},
        {"zox_inspector_done", false, "zox-pieces", "0.8.6"},
        {"zox_split_divider", false, "zox-pieces", "0.8.6"},
        {"color_picker", false, "zox-pieces", "0.8.6"},
        {"color_picker_cancel", false, "zox-pieces", "0.8.6"},
        {"color_picker_done", false, "zox-pieces", "0.8.6"},
        {"color_picker_hue", false, "zox-pieces", "0.8.6"},
        {"color_picker_opacity", false, "zox-pieces", "0.8.6"},
        {"color_picker_panel", false, "zox-pieces", "0.8.6"},
        {"color_picker_presets", false, "zox-pieces", "0.8.6"},
        {"color_picker_shade", false, "zox-pieces", "0.8.6"},
        {"color_picker_value", false, "zox-pieces", "0.8.6"},
        {"number_field", false, "zox-pieces", "0.8.6"},
        {"stepper", false, "zox-pieces", "0.8.6"},
    };
    // This program links none of the widgets or the editor: the catalog holds them anyway.
    const auto &catalog = id_catalog();
    ASSERT_TRUE(catalog) << catalog.error();
    // Leaves out this program's own declarations. An equal count, plus a find for each row below,
    // means that the catalog has no family outside the table.
    std::size_t system = 0;
    for (const auto &d : catalog->declarations)
        if (d.package != "zox-core-tests")
            ++system;
    EXPECT_EQ(system, std::size(table)) << "nothing but the table, one entry a family";
    for (const Want &w : table) {
        auto found = std::find_if(catalog->declarations.begin(), catalog->declarations.end(),
                                  [&](const auto &d) { return d.family == w.family; });
        ASSERT_NE(found, catalog->declarations.end()) << w.family;
        EXPECT_EQ(found->keyed, w.keyed) << w.family;
        EXPECT_EQ(found->package, w.package) << w.family;
        EXPECT_EQ(found->version, w.version) << w.family;
        EXPECT_FALSE(found->locations.empty()) << w.family;
    }
}

TEST(ElementIdCatalog, CatalogCopiesEveryField) {
    // The field order differs: `RegisteredId` has the keyed flag last, `IdDeclaration` has it
    // second. The second entry has no locations, and the catalog must still validate.
    std::vector<RegisteredId> ids = {{"a", "p", "1", {"f:1", "g:2"}, true}, {"b", "q", "2", {}, false}};
    auto catalog = catalog_of(ids);
    ASSERT_EQ(catalog.declarations.size(), 2u);
    zox_script_protocol::ids::IdDeclaration want{"a", true, "p", "1", {"f:1", "g:2"}};
    EXPECT_EQ(catalog.declarations[0], want);
    EXPECT_TRUE(catalog.validate());
}

} // namespace
} // namespace zox_core::element_id
