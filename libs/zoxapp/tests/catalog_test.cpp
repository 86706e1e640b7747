// The editor's catalog, its label map and the start script built from them.
#include "editor_fixture.h"

#include "zoxapp/bootstrap/bootstrap.h"
#include "zoxapp/labels/labels.h"
#include "zoxapp/res/catalog.h"
#include "zoxapp/res/str.h"

#include "zox_core/appearance/appearance.h"
#include "zox_localization/locale/state.h"
#include "zox_process/core/panic.h"
#include "zox_process/testing/installed_copy.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace zoxapp::test {
namespace {

// Splits a catalog into key and text pairs in file order; a vector keeps that order and any
// repeated key, which a map would lose. Every line that is neither empty nor a comment must be a
// whole message with " = " in it: "open = Open" gives {"open", "Open"}.
std::vector<std::pair<std::string, std::string>> messages(std::string_view ftl) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in{std::string(ftl)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with('#'))
            continue;
        auto eq = line.find(" = ");
        // The separator is three bytes long, so the text starts at eq + 3. Only the first one
        // splits the line; a later " = " stays in the text.
        out.emplace_back(line.substr(0, eq), line.substr(eq + 3));
    }
    return out;
}

// Removes ZOX_LOCALE before installing the catalogs, so a value from the shell that runs the tests
// cannot reach them. The locale outlives a test, so TearDown puts English back.
class Catalog : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ::unsetenv("ZOX_LOCALE");
        zox_localization::install(res::kSourceLocale, res::catalog_sources());
    }
    void TearDown() override {
        zox_localization::set_locale("en");
        EditorTest::TearDown();
    }
};

TEST_F(Catalog, BothLocalesHaveTheSameKeysInTheSameOrder) {
    auto sources = res::catalog_sources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].locale, "en");
    EXPECT_EQ(sources[1].locale, "fr");
    auto en = messages(sources[0].ftl), fr = messages(sources[1].ftl);
    // Both sizes are asserted before the loop, which indexes the French list by English positions
    // and would read past the end of a shorter one. A new message changes this count here, in the
    // label map test and in the start script test.
    ASSERT_EQ(en.size(), 123u);
    ASSERT_EQ(fr.size(), 123u);
    for (std::size_t i = 0; i < en.size(); ++i)
        EXPECT_EQ(en[i].first, fr[i].first) << i;
    EXPECT_EQ(en.front().first, "app_title");
    EXPECT_EQ(en.back().first, "download_started");
    for (const auto &[key, text] : en) {
        EXPECT_EQ(text.find("\xC2\xA0"), std::string::npos)
            << key << ": no English text has a no-break space";
        EXPECT_FALSE(key.starts_with("zox_")) << key;
    }
}

TEST_F(Catalog, TypographicCharactersSitWhereTheyBelong) {
    // The UTF-8 bytes of U+00A0, U+2019 and U+2026, written as escapes because in an editor they
    // look much like a space, a straight quote and three dots.
    const std::string nbsp = "\xC2\xA0", apostrophe = "\xE2\x80\x99", ellipsis = "\xE2\x80\xA6";
    auto en = messages(res::catalog_sources()[0].ftl), fr = messages(res::catalog_sources()[1].ftl);
    // Collects keys instead of counting, so a failure names the message that gained or lost the
    // mark. A key is listed once however often the mark occurs in its text.
    auto having = [](const auto &list, const std::string &mark) {
        std::set<std::string> keys;
        for (const auto &[key, text] : list)
            if (text.find(mark) != std::string::npos)
                keys.insert(key);
        return keys;
    };
    // The sets are exact: a new or reworded text that uses one of these marks has to be entered
    // here as well.
    EXPECT_EQ(having(fr, nbsp),
              (std::set<std::string>{"confirm_close", "confirm_revert", "open_error", "save_limit"}));
    EXPECT_EQ(having(en, apostrophe), (std::set<std::string>{"open_error", "save_error"}));
    EXPECT_EQ(having(fr, apostrophe),
              (std::set<std::string>{"save_error", "unavailable", "file_actions", "settings"}));
    EXPECT_EQ(having(en, ellipsis), (std::set<std::string>{"open", "save_as"}));
    EXPECT_EQ(having(fr, ellipsis), (std::set<std::string>{"open", "save_as"}));
}

TEST_F(Catalog, LocalesChooseTheirTextsAndFallBackToEnglish) {
    struct Case {
        const char *locale;
        std::string save_limit, open, title;
    };
    // Only "en" and "fr" have catalogs. The regional tags show the fall back from region to
    // language, and "de" the fall back to English. A hex escape swallows every hex digit after it,
    // so "\xA9passe" works because p is not one; a text with a letter from a to f there would need
    // its literal split.
    const Case cases[] = {
        {"fr", "Le document d\xC3\xA9passe la limite de 32\xC2\xA0Mio.", "Ouvrir\xE2\x80\xA6", "Zox Editor"},
        {"fr-FR", "Le document d\xC3\xA9passe la limite de 32\xC2\xA0Mio.", "Ouvrir\xE2\x80\xA6",
         "Zox Editor"},
        {"fr-CA", "Le document d\xC3\xA9passe la limite de 32\xC2\xA0Mio.", "Ouvrir\xE2\x80\xA6",
         "Zox Editor"},
        {"de", "The document exceeds the 32 MiB save limit.", "Open\xE2\x80\xA6", "Zox Editor"},
        {"en", "The document exceeds the 32 MiB save limit.", "Open\xE2\x80\xA6", "Zox Editor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        zox_localization::set_locale(c.locale);
        EXPECT_EQ(res::str::save_limit().format(), c.save_limit);
        EXPECT_EQ(res::str::open().format(), c.open);
        EXPECT_EQ(res::str::app_title().format(), c.title);
        // Built anew in each round, after the switch, since the map holds the texts of the locale
        // in force when labels() is called.
        auto map = labels::labels();
        EXPECT_EQ(map["open"], c.open);
        EXPECT_EQ(map["save_limit"], c.save_limit);
    }
}

// set_locale is not called here, so the language comes from the launch hints, with the catalogs
// installed again after each change of hint.
TEST_F(Catalog, TheLaunchLocaleFrCaChoosesFrenchAndDeEnglish) {
    struct Case {
        const char *hint;
        const char *title_of_save;
    };
    for (const Case c : {Case{"fr-CA", "Enregistrer"}, Case{"de", "Save"}}) {
        SCOPED_TRACE(c.hint);
        const std::vector<std::string> hints{c.hint};
        zox_localization::set_launch_locales(hints);
        zox_localization::install(res::kSourceLocale, res::catalog_sources());
        EXPECT_EQ(res::str::save().format(), c.title_of_save);
    }
    // The hints are shared state; left in place, "de" would still be there for the tests that
    // follow.
    zox_localization::set_launch_locales({});
}

TEST_F(Catalog, TheLabelMapHasEveryKeyOnceInByteOrder) {
    // With no German catalog the map holds the English texts, which the loop below can compare
    // with the English source.
    zox_localization::set_locale("de");
    auto map = labels::labels();
    ASSERT_TRUE(map.is_object());
    // The size and the lookups complete each other: a lookup finds a missing key, the size an
    // extra one.
    EXPECT_EQ(map.size(), 123u);
    auto en = messages(res::catalog_sources()[0].ftl);
    for (const auto &[key, text] : en)
        EXPECT_EQ(map.value(key, std::string("(missing)")), text) << key;
    EXPECT_EQ(map.begin().key(), "add_cursor");
    EXPECT_EQ((--map.end()).key(), "yaml");
    const std::string text = map.dump();
    // The quotes make each search match a whole key, so "go" is not found inside "go_lang". A key
    // that is the beginning of another comes first, and save_all precedes save_as because l sorts
    // before s.
    EXPECT_LT(text.find("\"go\""), text.find("\"go_lang\""));
    EXPECT_LT(text.find("\"save\""), text.find("\"save_all\""));
    EXPECT_LT(text.find("\"save_all\""), text.find("\"save_as\""));
    // The key list has an order of its own: it ends neither with the map's last key, yaml, nor
    // with the catalog's, download_started.
    EXPECT_EQ(labels::label_keys().back(), "source_files");
}

// --- the start script --------------------------------------------------------------------------

class StartScript : public EditorTest {
protected:
    // Points the asset root at the scratch folder, so bootstrap reads these small files. Each text
    // names its file, so that two mixed-up resources show in a comparison.
    void SetUp() override {
        EditorTest::SetUp();
        ::setenv("ZOX_ASSET_ROOT", dir.path().c_str(), 1);
        for (const char *name : {"workspace.css", "Blue Hour.md", "field_notes.md", "tide.rs", "shots.json"})
            write_file(dir / name, std::string("text of ") + name);
        write_file(dir / "icons.json", R"({"save": "M0 0h1"})");
        write_file(dir / "workspace.js", "return true;");
        zox_localization::set_locale("en");
    }
    void TearDown() override {
        ::unsetenv("ZOX_ASSET_ROOT");
        EditorTest::TearDown();
    }
    // Turns a stop into a string to compare, with "(no stop)" for a normal return. Only Panic is
    // caught; another exception passes through.
    static std::string stop_of(const std::function<void()> &f) {
        try {
            f();
        } catch (const zox_process::Panic &p) {
            return p.what();
        }
        return "(no stop)";
    }
};

TEST_F(StartScript, WrapsTheWorkspaceScriptAroundTheConfiguration) {
    // With an empty script the line breaks before and after it meet, which gives the "\n\n" in
    // `head`.
    write_file(dir / "workspace.js", "");
    const std::string script = bootstrap();
    const std::string head = "((config) => {\n\n})(";
    ASSERT_TRUE(script.starts_with(head)) << script.substr(0, 40);
    ASSERT_TRUE(script.ends_with(")"));
    // The script is `head`, the configuration and one closing parenthesis. `head` is 19 bytes
    // here, so in a script of 1000 bytes the configuration is the 980 bytes from offset 19.
    json config = json::parse(script.substr(head.size(), script.size() - head.size() - 1));
    // Parsing accepts any spacing and key order; dumping again and comparing pins the exact bytes.
    EXPECT_EQ(script.substr(head.size(), script.size() - head.size() - 1), config.dump())
        << "compact, sorted";
    EXPECT_EQ(config["css"], "text of workspace.css");
    EXPECT_EQ(config["icons"], (json{{"save", "M0 0h1"}}));
    EXPECT_EQ(config["web"], false);
    EXPECT_EQ(config["dark"], false);
    EXPECT_EQ(config["labels"].size(), 123u);
    std::vector<std::string> names;
    for (const auto &e : config["examples"]) {
        names.push_back(e["name"]);
        EXPECT_EQ(e["text"], "text of " + e["name"].get<std::string>());
    }
    // The order is bootstrap's own and not alphabetical: tide.rs stands before shots.json.
    EXPECT_EQ(names, (std::vector<std::string>{"Blue Hour.md", "field_notes.md", "tide.rs", "shots.json"}));
    std::vector<std::string> keys;
    for (auto it = config.begin(); it != config.end(); ++it)
        keys.push_back(it.key());
    // The whole key list is compared, so a key added to the configuration has to be added here in
    // its sorted place.
    EXPECT_EQ(keys, (std::vector<std::string>{"css", "dark", "examples", "icons", "labels", "opening",
                                              "settings", "web"}));
    // Without start facts the settings are null, not an empty object, and the opening count is 0.
    EXPECT_EQ(config["settings"], nullptr);
    EXPECT_EQ(config["opening"], 0);
    // What this start brings goes into the configuration as it is.
    const std::string told = bootstrap(StartFacts{json{{"theme", "forest"}, {"fontSize", 18}}, 3});
    config = json::parse(told.substr(head.size(), told.size() - head.size() - 1));
    EXPECT_EQ(config["settings"], (json{{"fontSize", 18}, {"theme", "forest"}}));
    EXPECT_EQ(config["opening"], 3);
}

// The configuration reads the appearance each time it is built: a start after
// a switch to dark mode tells the page so.
TEST_F(StartScript, DarkFollowsTheAppearanceAtTheMomentOfTheCall) {
    // SetUp's workspace.js stands between the braces here, so this prefix must change together
    // with that file's text.
    const std::string head = "((config) => {\nreturn true;\n})(";
    auto dark = [&] {
        const std::string script = bootstrap();
        return json::parse(script.substr(head.size(), script.size() - head.size() - 1))["dark"];
    };
    zox_core::appearance::dark_mode_signal().set(false);
    EXPECT_EQ(dark(), false);
    zox_core::appearance::dark_mode_signal().set(true);
    EXPECT_EQ(dark(), true);
    // Going back to false shows that the switch works both ways, and leaves the shared signal as
    // the other tests expect it.
    zox_core::appearance::dark_mode_signal().set(false);
    EXPECT_EQ(dark(), false);
}

TEST_F(StartScript, BrokenResourcesStopWithTheirOwnMessage) {
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> spoil;
        const char *stop;
    };
    // In the first case a lone E9 byte is not valid UTF-8; in the second the key has no quotes and
    // the object never closes.
    const Case cases[] = {
        {"Latin-1 stylesheet", [](const fs::path &d) { write_file(d / "workspace.css", "caf\xE9"); },
         "text resource"},
        {"icons not JSON", [](const fs::path &d) { write_file(d / "icons.json", "{save:"); }, "icon paths"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so only one resource is broken at a time and `dir` stays
        // whole for the next copy.
        Scratch other;
        for (auto &e : fs::directory_iterator(dir.path()))
            fs::copy(e.path(), other / e.path().filename().string());
        ::setenv("ZOX_ASSET_ROOT", other.path().c_str(), 1);
        c.spoil(other.path());
        EXPECT_EQ(stop_of([] { (void)bootstrap(); }), c.stop);
    }
}

// A resource missing from the program's own folder: an installed copy finds
// nothing else to fall back to (in the build tree the build's copy would answer).
TEST_F(StartScript, AMissingResourceStopsAnInstalledProgram) {
    // One script and one example, so both kinds of resource are covered.
    for (const char *missing : {"workspace.js", "tide.rs"}) {
        SCOPED_TRACE(missing);
        zox_process::testing::InstalledCopy copy(ZOX_TEST_PROBE);
        ASSERT_FALSE(copy.prefix().empty());
        const fs::path assets = copy.prefix() / "share/zox/assets";
        fs::create_directories(assets);
        for (auto &e : fs::directory_iterator(dir.path()))
            fs::copy(e.path(), assets / e.path().filename());
        ::unsetenv("ZOX_ASSET_ROOT");
        // The complete copy has to run first; otherwise the stop below could come from a bad
        // installation and not from the removed file. The asset variable is cleared before this,
        // as it names the fixture's folder, where nothing is missing.
        EXPECT_EQ(copy.run(), "(no stop)\n");
        fs::remove(assets / missing);
        EXPECT_EQ(copy.run(), "packaged editor resource\n");
    }
}

} // namespace
} // namespace zoxapp::test
