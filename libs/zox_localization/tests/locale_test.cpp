/*
 * Checks how a locale tag leads to a text: tag handling, the choice of a bundle, the fallback from
 * application to framework catalogs, and the current locale as a signal. Tests that touch the
 * current locale or registered catalogs run their body on a new thread, since that state is per
 * thread. The ZOX_LOCALE variable belongs to the whole process, so it is set or cleared around the
 * thread and not inside it. Within a scenario the order counts: launch locales are set first,
 * install then picks the locale, and lookups follow.
 */
#include "zox_localization/fluent/parser.h"
#include "zox_localization/locale/bundles.h"
#include "zox_localization/locale/state.h"
#include "zox_localization/locale/tags.h"

#include "zox_process/testing/log_capture.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace zox_localization;

namespace {

const std::string FSI = "\u2068";
const std::string PDI = "\u2069";
// The suffix that pseudolocalization adds once, at the end of the whole text.
const std::string kLong = " \u30FB\u30ED\u30F3\u30B0";

// The state is per thread: each scenario gets a fresh one on its own thread.
template <class F> void on_fresh_thread(F f) {
    // Joining before returning lets f capture locals by reference and keeps the caller's EnvLocale
    // in force while f runs. A failed ASSERT inside f would leave only f, not the test.
    std::thread(f).join();
}

// Sets ZOX_LOCALE for a scope, or clears it when given null so that a value from the developer's
// shell cannot steer the test. The destructor always unsets the variable and does not bring back
// an earlier value.
struct EnvLocale {
    explicit EnvLocale(const char *value) {
        if (value)
            setenv("ZOX_LOCALE", value, 1);
        else
            unsetenv("ZOX_LOCALE");
    }
    ~EnvLocale() { unsetenv("ZOX_LOCALE"); }
};

// What a lookup returns when no catalog has the key: the key as it was asked for, between
// mathematical angle brackets.
std::string marker(std::string_view key) {
    return "\u27E8" + std::string(key) + "\u27E9";
}

} // namespace

TEST(LocaleTags, PureOperations) {
    EXPECT_EQ(normalize("en_US"), "en-US");
    // normalize only turns underscores into hyphens and leaves the case alone. Canonical case, as
    // in "zh-hant-tw" to "zh-Hant-TW", comes from parse_language_id below.
    EXPECT_EQ(normalize("EN_us"), "EN-us");
    EXPECT_EQ(base_locale("th-TH-u-nu-thai"), "th-TH");
    EXPECT_EQ(base_locale("en"), "en");
    EXPECT_TRUE(is_pseudo("en-XA"));
    EXPECT_TRUE(is_pseudo("fr-XA"));
    // The tag needs a language before the -XA part, and the comparison is case-sensitive.
    EXPECT_FALSE(is_pseudo("XA"));
    EXPECT_FALSE(is_pseudo("en-xa"));
    EXPECT_EQ(pseudolocalize("Any Eye you OK?"),
              "\u00C1n\u00FD \u00C9\u00FD\u00E9 \u00FD\u00F3\u00FA \u00D3K?" + kLong);
    EXPECT_EQ(strip_isolates("Hello " + FSI + "Ann" + PDI), "Hello Ann");
    // An empty result means the tag is not a plain language id. That covers malformed tags and
    // also a tag with a -u- extension, so such a tag has to go through base_locale first.
    struct Case {
        const char *tag;
        std::optional<std::string> id;
    } ids[] = {
        {"en", "en"},
        {"zh-hant-tw", "zh-Hant-TW"},
        {"en_us", "en-US"},
        {"es-419", "es-419"},
        {"de-DE-1996", "de-DE-1996"},
        {"de-DE-u-co-phonebk", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"english!", std::nullopt},
        {"en--US", std::nullopt},
    };
    for (const auto &c : ids)
        EXPECT_EQ(parse_language_id(c.tag), c.id) << c.tag;
}

TEST(LocaleBundles, ChoosingABundle) {
    // Four sets of catalogs, so that a tag can be tried with and without an exact match. With only
    // "fr" present, "fr-CA" falls back to it; once "fr-CA" exists, that bundle alone is asked and
    // its gaps are not filled from "fr".
    CatalogSource en_fr[] = {{"en", "k = en"}, {"fr", "k = fr"}};
    CatalogSource with_fr_ca[] = {{"en", "k = en"}, {"fr", "k = fr\nonly = fr only"}, {"fr-CA", "k = fr-CA"}};
    CatalogSource tw[] = {{"zh-TW", "k = tw"}};
    CatalogSource cn[] = {{"zh-CN", "k = cn"}};
    BundleMap a = build_bundles(en_fr), b = build_bundles(with_fr_ca), c = build_bundles(tw),
              d = build_bundles(cn);
    // For Chinese the script and region decide. "zh-Hant" finds the zh-TW catalog, but "zh-HK"
    // does not, even though it is the only catalog there, because a named region has to agree.
    // "zh-SG" does reach zh-CN. Extensions such as -u-nu-latn are ignored for the choice.
    struct Case {
        const BundleMap *map;
        const char *tag;
        const char *key;
        std::optional<std::string> want;
    } cases[] = {
        {&a, "fr-CA", "k", "fr"},
        {&a, "fr-CA-u-ca-gregory", "k", "fr"},
        {&a, "fr", "k", "fr"},
        {&a, "de", "k", std::nullopt},
        {&b, "fr-CA", "only", std::nullopt}, // only the chosen bundle is asked
        {&b, "fr-CA-u-nu-latn", "k", "fr-CA"},
        {&c, "zh-Hant-TW", "k", "tw"},
        {&c, "zh-Hant", "k", "tw"},
        {&c, "zh-Hant-HK", "k", std::nullopt},
        {&c, "zh-HK", "k", std::nullopt},
        {&d, "zh-Hans", "k", "cn"},
        {&d, "zh-SG", "k", "cn"},
        {&d, "zh-Hans-CN-u-nu-hanidec", "k", "cn"},
    };
    for (const auto &x : cases)
        EXPECT_EQ(message_from(*x.map, x.tag, x.key, {}), x.want) << x.tag << " " << x.key;
    EXPECT_EQ(message_from(BundleMap{}, "en", "k", {}), std::nullopt);
}

TEST(LocaleBundles, MalformedSourceLogsAndKeepsGoodEntries) {
    // Must exist before build_bundles runs, because the warning is logged while the sources are
    // being parsed.
    zox_process::testing::LogCapture capture;
    // "bad" and "worse" are one syntax error each, which gives the count of 2 in a single log
    // record. The other two sources have tags that are not language ids; they are stored under
    // that text and format with the rules of "en".
    CatalogSource sources[] = {{"en", "good = Fine\nbad = {\nworse = }\nalso = Kept\n"},
                               {"not a tag!", "k = v"},
                               {"", "k = untagged"}};
    BundleMap map = build_bundles(sources);
    EXPECT_EQ(capture.count("zox-localization: en: 2 syntax error(s)"), 1u);
    auto records = capture.records();
    // Stops the test here when nothing was logged, since records[0] would otherwise read past the
    // end.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].target, "zox_localization");
    EXPECT_EQ(records[0].level, zox_process::log::Level::Warn);
    EXPECT_EQ(message_from(map, "en", "good", {}), "Fine");
    EXPECT_EQ(message_from(map, "en", "also", {}), "Kept");
    EXPECT_EQ(message_from(map, "not a tag!", "k", {}), "v"); // reachable under its own text
    EXPECT_EQ(map.at("not a tag!").locale(), "en");
    EXPECT_EQ(message_from(map, "", "k", {}), "untagged"); // the empty tag too
    EXPECT_EQ(map.at("").locale(), "en");
}

TEST(LocaleLookup, ACatalogWithAnEmptyTagIsUsed) {
    EnvLocale env(nullptr);
    on_fresh_thread([] {
        CatalogSource app[] = {{"", "k = untagged\nitems = { $n ->\n [one] one item\n *[other] items\n}\n"}};
        // The empty string serves as both the source locale and the catalog's tag, so an empty tag
        // has to work as a real key and not as "no locale".
        install("", app);
        EXPECT_EQ(locale().get_untracked(), ""); // no launch locales: the source locale
        EXPECT_EQ(format_in("", "k"), "untagged");
        EXPECT_EQ(format_in("fr", "k"), "untagged");                   // through the source locale
        EXPECT_EQ(format_in("fr", "items", {{"n", 1.0}}), "one item"); // English plural rules
        // The application catalog lacks this key, so the lookup goes on to the framework's own
        // French text.
        EXPECT_EQ(format_in("fr", "zox_cancel"), "Annuler");
    });
}

TEST(LocaleLookup, FallbackOrderMarkerAndPseudolocale) {
    EnvLocale env(nullptr);
    on_fresh_thread([] {
        CatalogSource app[] = {{"en", "greet = Hello { $name }\nonly = { $name }\nzox_ok = App OK\n"
                                      "title = T\n    .tooltip = Tip\nen_only = English"},
                               {"fr", "greet = Bonjour { $name }"},
                               {"fr-CA", "other = x"}};
        install("en", app);
        Args ann{{"name", "Ann"}};
        // The lookup order is the application's bundle for the locale, then the application's
        // source locale, then the framework, then the marker. So "fr" with "en_only" gives the
        // English text. A pseudolocale takes the text of its base language and accents it,
        // arguments included, but keeps isolation marks; a marker is left unaccented so that the
        // key stays readable.
        struct Case {
            const char *locale;
            const char *key;
            std::string want;
        } cases[] = {
            {"en", "greet", "Hello " + FSI + "Ann" + PDI},
            {"fr", "greet", "Bonjour " + FSI + "Ann" + PDI},
            {"en", "only", "Ann"},
            {"fr", "en_only", "English"},                     // app source locale
            {"fr-CA", "greet", "Hello " + FSI + "Ann" + PDI}, // fr-CA lacks it: source locale, not fr
            {"en", "zox_ok", "App OK"},                       // the application overrides the framework
            {"fr", "zox_cancel", "Annuler"},
            {"de-CH", "zox_cancel", "Abbrechen"},
            {"pt", "zox_cancel", "Cancel"},
            {"en", "title.tooltip", "Tip"},
            {"en", "title.nope", marker("title.nope")},
            {"en", "zox_missing", marker("zox_missing")},
            {"en-XA", "zox_ok", "\u00C1pp \u00D3K" + kLong},
            {"en-XA", "greet", "H\u00E9ll\u00F3 " + FSI + "\u00C1nn" + PDI + kLong},
            {"en-XA", "nothing", marker("nothing")},
            {"en", "zox_toolkit_appkit::nope", marker("zox_toolkit_appkit::nope")},
        };
        for (const auto &c : cases)
            EXPECT_EQ(format_in(c.locale, c.key, ann), c.want) << c.locale << " " << c.key;
        EXPECT_EQ(t("zox_yes"), "Yes");
        // Written with an underscore and read back as "de-DE". t() uses this current locale, so
        // the same key now gives the German text.
        set_locale("de_DE");
        EXPECT_EQ(locale().get_untracked(), "de-DE");
        EXPECT_EQ(t("zox_yes"), "Ja");
    });
}

TEST(LocaleLookup, NamedCatalogs) {
    // The descriptors are static so that the lambda below can use them without capturing anything.
    static const CatalogSource sources[] = {{"en", "hello = Hi\nen_only = E"}, {"fr", "hello = Salut"}};
    static const Catalog piece{"zox_piece_demo", "en", sources};
    static const CatalogSource twin_sources[] = {{"en", "hello = Twin"}};
    static const Catalog twin{"zox_piece_demo", "en", twin_sources};
    on_fresh_thread([] {
        // The name means nothing until the catalog is registered, so the first lookup gives the
        // marker. The format_catalog call on the next line registers it as a side effect, and the
        // same lookup then succeeds. Swapping these lines would break the test.
        EXPECT_EQ(format_in("fr", "zox_piece_demo::hello"), marker("zox_piece_demo::hello"));
        EXPECT_EQ(format_catalog(piece, "fr", "hello"), "Salut");
        EXPECT_EQ(format_in("fr", "zox_piece_demo::hello"), "Salut");
        EXPECT_EQ(format_catalog(piece, "fr", "en_only"), "E");
        EXPECT_EQ(format_catalog(piece, "fr-XA", "hello"), "S\u00E1l\u00FAt" + kLong);
        EXPECT_EQ(format_catalog(piece, "fr", "nope"), marker("zox_piece_demo::nope"));
        EXPECT_EQ(format_catalog(piece, "fr", "zox_ok"),
                  marker("zox_piece_demo::zox_ok")); // no framework here
        // The catalog is already registered through its first use, and doing it again changes
        // nothing. Catalogs are told apart by descriptor and not by name, which is why twin keeps
        // its own texts although both share one.
        register_catalog(piece);
        register_catalog(twin); // another descriptor: a catalog of its own
        EXPECT_EQ(format_catalog(twin, "en", "hello"), "Twin");
        EXPECT_EQ(format_in("en", "zox_piece_demo::hello"), "Hi"); // the first registered answers the name
    });
}

TEST(LocaleInstall, ChoosingTheLocale) {
    CatalogSource app[] = {{"en", "k = en"}, {"fr", "k = fr"}};
    // want is the first requested locale that the application can serve, or the source locale when
    // there is none. For {"de-DE", "fr_CA"}, German is skipped and French Canadian is served by
    // the "fr" catalog, but the full tag "fr-CA" is kept. ZOX_LOCALE replaces the launch list and
    // does not merely lead it: "ja" cannot be served, and the result is "en" although "fr" was in
    // the list.
    struct Case {
        const char *env;
        std::vector<std::string> launch;
        const char *want;
    } cases[] = {
        {nullptr, {"de-DE", "fr_CA"}, "fr-CA"},
        {nullptr, {"de"}, "en"},
        {nullptr, {}, "en"},
        {nullptr, {"de", "en-XA"}, "en-XA"},
        {nullptr, {"fr-CA-u-nu-latn"}, "fr-CA-u-nu-latn"},
        {"ja", {"fr"}, "en"},
        {"fr_BE", {"de"}, "fr-BE"},
    };
    for (const auto &c : cases) {
        EnvLocale env(c.env);
        on_fresh_thread([&] {
            if (c.env) {
                EXPECT_EQ(locale().get_untracked(), normalize(c.env)); // before install: the variable as is
            }
            // Has to precede install, which is where the list is weighed against the catalogs.
            set_launch_locales(c.launch);
            install("en", app);
            EXPECT_EQ(locale().get_untracked(), c.want) << (c.env ? c.env : "-");
        });
    }
    EnvLocale none(nullptr);
    on_fresh_thread([] {
        set_launch_locale("ja_JP");
        install("en", {}); // no application catalog: checked against the framework's
        EXPECT_EQ(locale().get_untracked(), "ja-JP");
        EXPECT_EQ(t("zox_cancel"), "\u30AD\u30E3\u30F3\u30BB\u30EB");
    });
}

TEST(LocaleInstall, LaunchLocaleList) {
    on_fresh_thread([] {
        // Repeats are dropped both within one call and against what is already stored, and the
        // first position is kept. New tags are normalized and appended, so "pt_BR" ends up last as
        // "pt-BR", whereas set_launch_locale replaces the whole list.
        std::vector<std::string> tags{"en", "en", "fr"};
        add_launch_locales(tags);
        EXPECT_EQ(launch_locales(), (std::vector<std::string>{"en", "fr"}));
        std::vector<std::string> more{"fr", "pt_BR"};
        add_launch_locales(more);
        EXPECT_EQ(launch_locales(), (std::vector<std::string>{"en", "fr", "pt-BR"}));
        set_launch_locale("de");
        EXPECT_EQ(launch_locales(), (std::vector<std::string>{"de"}));
    });
}

TEST(FrameworkCatalog, SevenLocalesWithTheSameKeysInOrder) {
    const Catalog &fw = framework_catalog();
    std::vector<std::string> tags;
    std::vector<std::string> english_ids;
    for (const auto &source : fw.sources) {
        tags.emplace_back(source.locale);
        auto parsed = zox_localization::fluent::parse(source.ftl);
        EXPECT_TRUE(parsed.errors.empty()) << source.locale;
        std::vector<std::string> ids;
        for (const auto &e : parsed.resource.entries) {
            ids.push_back(e.id);
            EXPECT_TRUE(e.attributes.empty());
        }
        // The first source supplies the reference list, and later ones are compared with it in
        // order. A key added to one language therefore has to be added to all seven, at the same
        // place.
        if (english_ids.empty())
            english_ids = ids;
        EXPECT_EQ(ids, english_ids) << source.locale;
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"en", "fr", "es", "de", "ja", "zh", "ar"}));
    // An exact count, so adding or removing a framework key means changing this number too.
    EXPECT_EQ(english_ids.size(), 61u);
    EXPECT_EQ(fw.source_locale, "en");
}

TEST(LocaleSignal, ReactionsFollowTheLocaleAndArgumentSignals) {
    EnvLocale env(nullptr);
    on_fresh_thread([] {
        using zox_reactive::Signal;
        CatalogSource app[] = {{"en", "hi = Hi { $who } #{ $n }"}, {"fr", "hi = Salut { $who } #{ $n }"}};
        install("en", app);
        auto who = Signal<std::string>::global("Ann");
        auto n = Signal<std::int64_t>::global(1);
        // Declared before the effect, which writes to it by reference, so it outlives the effect.
        std::vector<std::string> seen;
        zox_reactive::Effect effect([&] {
            // The arguments hold the signals and not their current values, so formatting inside
            // the effect also subscribes it to who and n. Reading the locale with get() does the
            // same, where get_untracked() would not.
            Args args{{"who", who}, {"n", n}};
            seen.push_back(strip_isolates(format_in(locale().get(), "hi", args)));
        });
        // A flush after each write gives each one a run of its own. The first entry in seen comes
        // from the effect's initial run, and the four writes add the other four.
        set_locale("fr");
        zox_reactive::flush_sync();
        who.set("Bob");
        zox_reactive::flush_sync();
        n.set(2);
        zox_reactive::flush_sync();
        set_locale("fr"); // the same locale again is still a write: observers re-run
        zox_reactive::flush_sync();
        EXPECT_EQ(seen, (std::vector<std::string>{"Hi Ann #1", "Salut Ann #1", "Salut Bob #1", "Salut Bob #2",
                                                  "Salut Bob #2"}));
    });
}
