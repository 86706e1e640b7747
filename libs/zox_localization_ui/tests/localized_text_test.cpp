/*
 * Checks translated interface text from key to final string: the lookup in each locale, the
 * fallbacks, the placing of arguments, and how text behaves inside reactions. Test bodies run on a
 * thread of their own, where the locale is set and a LocalizedText is then formatted. Formatting
 * reads the locale at that moment, so the locale has to be set first. The large tables compare
 * text with the isolate marks stripped, while smaller cases check the marks themselves.
 */
#include "zox_localization_ui/res/str.h"
#include "zox_localization_ui/text/localized_text.h"

#include "zox_localization/locale/state.h"
#include "zox_localization/locale/tags.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zox_localization_ui;
using zox_localization::set_locale;
using zox_localization::strip_isolates;

namespace {

// U+2068 and U+2069 open and close a directional isolate, which keeps an argument's writing
// direction from disturbing the text around it. The formatter puts them around each argument value
// in the expected strings below.
const std::string FSI = "\u2068";
const std::string PDI = "\u2069";

// Waits for f to finish, so a lambda may capture the test's locals by reference, as the table
// tests do. An exception that leaves f would end the whole process, not just fail the test.
template <class F> void on_fresh_thread(F f) {
    std::thread(f).join();
}

// Takes text that is already built and sets the locale only now, which works because the text
// looks up its translation on format. The locale stays set after the return.
std::string in(const char *locale, const LocalizedText &text) {
    set_locale(locale);
    return text.format();
}

} // namespace

TEST(LocalizedText, FrameworkStringsWithFallback) {
    on_fresh_thread([] {
        struct Case {
            const char *locale;
            // The rows cover an exact match, a regional tag that falls back to its language (de-CH
            // gives German), a language without this text that falls back to English (pt), and
            // en-XA, which gives accented and lengthened English.
            std::string want;
        } cases[] = {{"en", "Cancel"},
                     {"fr", "Annuler"},
                     {"de-CH", "Abbrechen"},
                     {"pt", "Cancel"},
                     {"ja", "\u30AD\u30E3\u30F3\u30BB\u30EB"},
                     {"en-XA", "C\u00E1nc\u00E9l \u30FB\u30ED\u30F3\u30B0"}};
        for (const auto &c : cases)
            EXPECT_EQ(in(c.locale, tr("zox_cancel")), c.want) << c.locale;
        EXPECT_EQ(in("de", tr("zox_about_app").arg("app", "Notes")), "\u00DCber " + FSI + "Notes" + PDI);
        EXPECT_EQ(in("ja", tr("zox_about_app").arg("app", std::string("Notes"))),
                  FSI + "Notes" + PDI + "\u306B\u3064\u3044\u3066");
        // A number can be given as an argument directly; 1.5 is shown as "1.5" and is isolated
        // just like a string.
        EXPECT_EQ(in("en", tr("zox_about_version").arg("version", 1.5)), "Version " + FSI + "1.5" + PDI);
        // Both values are kept under the same name, and the formatter uses the later one, so B is
        // shown.
        EXPECT_EQ(in("en", tr("zox_about_app").arg("app", "A").arg("app", "B")), "About " + FSI + "B" + PDI);
        // An unknown key shows itself between U+27E8 and U+27E9 instead of failing or giving empty
        // text, even when the locale is "!!", which is not a well-formed language tag.
        for (const char *locale : {"en", "fr", "ar", "en-XA", "!!"})
            EXPECT_EQ(in(locale, tr("no_such_key")), "\u27E8no_such_key\u27E9") << locale;
    });
}

TEST(LocalizedText, TellingRowsOfEveryTranslation) {
    struct Row {
        const char *key;
        // Null for a text without an argument; otherwise the name of the argument that is set to
        // X.
        const char *arg;
        const char *texts[6]; // fr es de ja zh ar
    } rows[] = {
        {"zox_about_app", "app", {"À propos de X", "Acerca de X", "Über X", "Xについて", "关于X", "حول X"}},
        {"zox_quit_app", "app", {"Quitter X", "Salir de X", "X beenden", "Xを終了", "退出X", "إنهاء X"}},
        {"zox_about_version",
         "version",
         {"Version X", "Versión X", "Version X", "バージョン X", "版本 X", "الإصدار X"}},
        {"zox_about_build",
         "build",
         {"Build X", "Compilación X", "Build X", "ビルド X", "构建 X", "البنية X"}},
        {"zox_ok", nullptr, {"OK", "Aceptar", "OK", "OK", "确定", "موافق"}},
        {"zox_cancel", nullptr, {"Annuler", "Cancelar", "Abbrechen", "キャンセル", "取消", "إلغاء"}},
        {"zox_undo", nullptr, {"Annuler", "Deshacer", "Rückgängig", "取り消す", "撤销", "تراجع"}},
        {"zox_settings_done", nullptr, {"OK", "OK", "Fertig", "完了", "完成", "تم"}},
        {"zox_file", nullptr, {"Fichier", "Archivo", "Ablage", "ファイル", "文件", "ملف"}},
        {"zox_check_for_updates",
         nullptr,
         {"Rechercher des mises à jour…", "Buscar actualizaciones…", "Nach Updates suchen …",
          "アップデートを確認…", "检查更新…", "التحقق من وجود تحديثات…"}},
    };
    // Must keep the column order of Row::texts, because the index i picks both the locale and the
    // expected text.
    const char *locales[] = {"fr", "es", "de", "ja", "zh", "ar"};
    on_fresh_thread([&] {
        for (const auto &row : rows)
            for (int i = 0; i < 6; ++i) {
                // The argument is added only where the row names one, so zox_quit_app in German
                // gives "X beenden", while zox_ok is formatted with no arguments at all.
                LocalizedText text = row.arg ? tr(row.key).arg(row.arg, "X") : tr(row.key);
                EXPECT_EQ(strip_isolates(in(locales[i], text)), row.texts[i]) << row.key << " " << locales[i];
            }
    });
}

// A change to one of these English texts has to be made in this table too.
TEST(LocalizedText, EnglishTextsOfEveryFrameworkKey) {
    // The catalog's fixed English texts, in catalog order; arguments are set to X.
    struct Row {
        const char *key;
        const char *text;
    } rows[] = {
        {"zox_ok", "OK"},
        {"zox_cancel", "Cancel"},
        {"zox_yes", "Yes"},
        {"zox_no", "No"},
        {"zox_done", "Done"},
        {"zox_save", "Save"},
        {"zox_open", "Open"},
        {"zox_open_folder", "Choose Folder"},
        {"zox_close", "Close"},
        {"zox_delete", "Delete"},
        {"zox_cut", "Cut"},
        {"zox_copy", "Copy"},
        {"zox_paste", "Paste"},
        {"zox_select_all", "Select All"},
        {"zox_undo", "Undo"},
        {"zox_redo", "Redo"},
        {"zox_about", "About"},
        {"zox_quit", "Quit"},
        {"zox_preferences", "Preferences"},
        {"zox_minimize", "Minimize"},
        {"zox_fullscreen", "Enter Full Screen"},
        {"zox_edit", "Edit"},
        {"zox_about_app", "About X"},
        {"zox_quit_app", "Quit X"},
        {"zox_window", "Window"},
        {"zox_new_window", "New Window"},
        {"zox_zoom", "Zoom"},
        {"zox_bring_all_front", "Bring All to Front"},
        {"zox_settings_language", "Language"},
        {"zox_settings_theme", "Appearance"},
        {"zox_theme_light", "Light"},
        {"zox_theme_dark", "Dark"},
        {"zox_theme_system", "System"},
        {"zox_toggle_sidebar", "Toggle Sidebar"},
        {"zox_navigation_menu", "Navigation menu"},
        {"zox_stepper_decrement", "Decrease"},
        {"zox_stepper_increment", "Increase"},
        {"zox_file", "File"},
        {"zox_view", "View"},
        {"zox_help", "Help"},
        {"zox_menu", "Menu"},
        {"zox_services", "Services"},
        {"zox_hide", "Hide"},
        {"zox_hide_others", "Hide Others"},
        {"zox_show_all", "Show All"},
        {"zox_color", "Colors"},
        {"zox_color_hue", "Hue"},
        {"zox_color_shade", "Saturation and brightness"},
        {"zox_color_opacity", "Opacity"},
        {"zox_settings", "Settings"},
        {"zox_check_for_updates", "Check for Updates\u2026"},
        {"zox_settings_general", "General"},
        {"zox_settings_updates", "Updates"},
        {"zox_about_version", "Version X"},
        {"zox_about_build", "Build X"},
        {"zox_about_website", "Website"},
        {"zox_about_source", "Source Code"},
        {"zox_about_privacy", "Privacy Policy"},
        {"zox_about_licenses", "Licenses"},
        {"zox_about_acknowledgements", "Acknowledgements"},
        {"zox_settings_done", "Done"},
    };
    on_fresh_thread([&] {
        for (const auto &row : rows) {
            // The three arguments are set for every key, whether or not its text uses them. Extra
            // arguments leave the text alone: zox_ok is still "OK", while zox_about_build picks up
            // its own and gives "Build X".
            LocalizedText text = tr(row.key).arg("app", "X").arg("version", "X").arg("build", "X");
            EXPECT_EQ(strip_isolates(in("en", text)), row.text) << row.key;
        }
    });
}

// The generated functions must build the same value as tr with the key: no catalog pointer and no
// arguments. Their text is looked up in the current locale, here French.
TEST(LocalizedText, GeneratedAccessors) {
    on_fresh_thread([] {
        set_locale("fr");
        EXPECT_EQ(res::str::zox_ok().key(), "zox_ok");
        EXPECT_EQ(res::str::zox_ok().catalog(), nullptr);
        EXPECT_TRUE(res::str::zox_ok().args().empty());
        EXPECT_EQ(res::str::zox_file().format(), "Fichier");
        EXPECT_EQ(res::str::zox_settings_done().format(), "OK");
        EXPECT_EQ(res::str::zox_check_for_updates().format(), tr("zox_check_for_updates").format());
    });
}

TEST(LocalizedText, NamedCatalogText) {
    static const zox_localization::CatalogSource sources[] = {{"en", "hello = Hi { $who }"},
                                                              {"fr", "hello = Salut { $who }"}};
    // Static, so the lambda below can use it without a capture and its address stays good after
    // the test; a LocalizedText keeps only a pointer to its catalog.
    static const zox_localization::Catalog piece{"zox_piece_demo", "en", sources};
    on_fresh_thread([] {
        // Has to come before the format_in call below, since tr_in is what registers the catalog
        // under its name.
        LocalizedText text = tr_in(piece, "hello").arg("who", "Ann");
        EXPECT_EQ(text.catalog(), &piece);
        // Registered at once: the name::key form finds it too.
        EXPECT_EQ(zox_localization::format_in("fr", "zox_piece_demo::hello"),
                  "Salut " + FSI + "{$who}" + PDI);
        EXPECT_EQ(strip_isolates(in("fr", text)), "Salut Ann");
        // The framework has a zox_ok, but a named catalog does not fall back to it. The missing
        // key is shown with the catalog's name in front.
        EXPECT_EQ(in("fr", tr_in(piece, "zox_ok")), "\u27E8zox_piece_demo::zox_ok\u27E9");
    });
}

TEST(LocalizedText, ReactionsFollowTheLocaleButOwnedTextDoesNot) {
    on_fresh_thread([] {
        set_locale("en");
        auto app = zox_reactive::Signal<std::string>::global("Notes");
        std::vector<std::string> seen;
        // The effect runs once when it is created, which records "Quit Notes". It captures seen
        // and app by reference, so both are declared before it and outlive it.
        zox_reactive::Effect effect(
            [&] { seen.push_back(strip_isolates(tr("zox_quit_app").arg("app", app).format())); });
        // Converted while the locale is English, this becomes a plain string with no link to the
        // locale, so it is still "Quit" after the switch to German.
        std::string owned = static_cast<std::string>(tr("zox_quit"));
        set_locale("de");
        // Runs the waiting reaction before the next change, so that the locale change and the new
        // name each leave an entry of their own in seen.
        zox_reactive::flush_sync();
        app.set("Mail");
        zox_reactive::flush_sync();
        EXPECT_EQ(seen, (std::vector<std::string>{"Quit Notes", "Notes beenden", "Mail beenden"}));
        EXPECT_EQ(owned, "Quit");
    });
}
