#include "zox_toolkit_appkit/app_menus/catalog.h"

#include "zox_localization/locale/state.h"

#include <array>

namespace zox_toolkit_appkit::app_menus {
namespace {

constexpr std::string_view kAr = "about_app = حول { $app }\n"
                                 "settings = الإعدادات…\n"
                                 "services = الخدمات\n"
                                 "hide_app = إخفاء { $app }\n"
                                 "hide_others = إخفاء الآخرين\n"
                                 "show_all = إظهار الكل\n"
                                 "quit_app = إنهاء { $app }\n";
constexpr std::string_view kDe = "about_app = Über { $app }\n"
                                 "settings = Einstellungen…\n"
                                 "services = Dienste\n"
                                 "hide_app = { $app } ausblenden\n"
                                 "hide_others = Andere ausblenden\n"
                                 "show_all = Alle einblenden\n"
                                 "quit_app = { $app } beenden\n";
constexpr std::string_view kEn = "about_app = About { $app }\n"
                                 "settings = Settings…\n"
                                 "services = Services\n"
                                 "hide_app = Hide { $app }\n"
                                 "hide_others = Hide Others\n"
                                 "show_all = Show All\n"
                                 "quit_app = Quit { $app }\n";
constexpr std::string_view kEs = "about_app = Acerca de { $app }\n"
                                 "settings = Ajustes…\n"
                                 "services = Servicios\n"
                                 "hide_app = Ocultar { $app }\n"
                                 "hide_others = Ocultar otros\n"
                                 "show_all = Mostrar todo\n"
                                 "quit_app = Salir de { $app }\n";
constexpr std::string_view kFr = "about_app = À propos de { $app }\n"
                                 "settings = Réglages…\n"
                                 "services = Services\n"
                                 "hide_app = Masquer { $app }\n"
                                 "hide_others = Masquer les autres\n"
                                 "show_all = Tout afficher\n"
                                 "quit_app = Quitter { $app }\n";
constexpr std::string_view kJa = "about_app = { $app }について\n"
                                 "settings = 設定…\n"
                                 "services = サービス\n"
                                 "hide_app = { $app }を非表示\n"
                                 "hide_others = ほかを非表示\n"
                                 "show_all = すべてを表示\n"
                                 "quit_app = { $app }を終了\n";
constexpr std::string_view kZh = "about_app = 关于{ $app }\n"
                                 "settings = 设置…\n"
                                 "services = 服务\n"
                                 "hide_app = 隐藏{ $app }\n"
                                 "hide_others = 隐藏其他\n"
                                 "show_all = 全部显示\n"
                                 "quit_app = 退出{ $app }\n";

constexpr std::array<zox_localization::CatalogSource, 7> kSources{{
    {"ar", kAr},
    {"de", kDe},
    {"en", kEn},
    {"es", kEs},
    {"fr", kFr},
    {"ja", kJa},
    {"zh", kZh},
}};

// Menu titles carry no bidi isolation marks.
std::string without_isolation(std::string s) {
    for (std::string_view mark : {std::string_view("\u2068"), std::string_view("\u2069")})
        for (std::size_t at; (at = s.find(mark)) != std::string::npos;)
            s.erase(at, mark.size());
    return s;
}

} // namespace

const zox_localization::Catalog &catalog() {
    static const zox_localization::Catalog c{"zox_toolkit_appkit", "en", kSources};
    return c;
}

std::string text(std::string_view key, std::string_view locale, std::string_view app) {
    return without_isolation(
        zox_localization::format_catalog(catalog(), locale, key, {{"app", zox_localization::FArg(app)}}));
}

} // namespace zox_toolkit_appkit::app_menus
