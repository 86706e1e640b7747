/*
 * Rewrites the text of a desktop entry so that it offers the given actions, each starting the
 * entry's own program with a URL. The entry is parsed, its program taken from the Exec line, the
 * actions of an earlier run removed and the new ones appended after the entry's own. A prefix on
 * the action ids tells the two apart, so repeated runs don't pile up.
 */
#include "platform/appkit/desktop_actions.h"

#include <glib.h>

#include <algorithm>

namespace platform::appkit {
namespace {

constexpr const char *kEntry = G_KEY_FILE_DESKTOP_GROUP;
constexpr std::string_view kOurs = "shortcut-";

std::string group_of(std::string_view id) {
    return "Desktop Action " + std::string(id);
}

} // namespace

// Makes one word of an Exec line. a%20b becomes a%%20b without quotes, app:x?y is quoted for its
// question mark, $5 becomes "\$5", and an empty argument becomes "" so that it still counts as a
// word. The key file adds its own escaping when the line is stored.
std::string exec_argument(std::string_view argument) {
    // Field codes start with '%' even inside quotes.
    std::string escaped;
    for (char c : argument) {
        if (c == '%')
            escaped += '%';
        escaped += c;
    }
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    if (escaped.find_first_of(reserved) == std::string::npos && !escaped.empty())
        return escaped;
    std::string out = "\"";
    for (char c : escaped) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::expected<std::string, std::string>
desktop_entry_with_actions(std::string_view entry, const std::vector<DesktopAction> &actions) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    g_autoptr(GError) error = nullptr;
    // Without these flags the rewritten entry would lose its comments and the translations for
    // other locales.
    if (!g_key_file_load_from_data(file, entry.data(), entry.size(),
                                   GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                   &error))
        return std::unexpected(std::string("the desktop entry cannot be read: ") + error->message);
    g_autofree gchar *exec = g_key_file_get_string(file, kEntry, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    gint argc = 0;
    g_auto(GStrv) argv = nullptr;
    if (!exec || !g_shell_parse_argv(exec, &argc, &argv, nullptr) || argc == 0)
        return std::unexpected(std::string("the desktop entry has no program to start"));
    // Only the program is kept: /opt/app/run --new %U gives /opt/app/run. Parsing removed the
    // quotes, so they are added again where needed.
    std::string program = exec_argument(argv[0]);

    // The entry's own actions stay; ours from an earlier run are replaced.
    std::vector<std::string> ids;
    gsize n = 0;
    g_auto(GStrv) listed =
        g_key_file_get_string_list(file, kEntry, G_KEY_FILE_DESKTOP_KEY_ACTIONS, &n, nullptr);
    for (gsize i = 0; i < n; ++i) {
        std::string_view id = listed[i];
        // This goes by the old list, so when five actions shrink to two, the groups of the third
        // to fifth go as well.
        if (id.starts_with(kOurs))
            g_key_file_remove_group(file, group_of(id).c_str(), nullptr);
        else
            ids.emplace_back(id);
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const DesktopAction &a = actions[i];
        std::string id = std::string(kOurs) + std::to_string(i + 1);
        std::string group = group_of(id);
        // Also clears a group that was not listed, whose old translations would otherwise remain.
        g_key_file_remove_group(file, group.c_str(), nullptr);
        g_key_file_set_string(file, group.c_str(), G_KEY_FILE_DESKTOP_KEY_NAME, a.name.c_str());
        for (const auto &[locale, name] : a.localized)
            g_key_file_set_locale_string(file, group.c_str(), G_KEY_FILE_DESKTOP_KEY_NAME, locale.c_str(),
                                         name.c_str());
        std::string line = program + " " + exec_argument(a.url);
        g_key_file_set_string(file, group.c_str(), G_KEY_FILE_DESKTOP_KEY_EXEC, line.c_str());
        ids.push_back(std::move(id));
    }
    // With no actions left the key goes away instead of staying as an empty list.
    if (ids.empty()) {
        g_key_file_remove_key(file, kEntry, G_KEY_FILE_DESKTOP_KEY_ACTIONS, nullptr);
    } else {
        // These point into `ids`, which must not change until the list is written.
        std::vector<const gchar *> list;
        for (const std::string &id : ids)
            list.push_back(id.c_str());
        g_key_file_set_string_list(file, kEntry, G_KEY_FILE_DESKTOP_KEY_ACTIONS, list.data(), list.size());
    }
    gsize length = 0;
    g_autofree gchar *text = g_key_file_to_data(file, &length, nullptr);
    return std::string(text, length);
}

} // namespace platform::appkit
