/*
 * Turns the declared launcher shortcuts into desktop actions and writes a copy of a desktop entry
 * that carries them. desktop_actions titles the shortcuts through the localization layer;
 * write_desktop_entry reads the input, has the appkit layer merge the actions in, and puts the
 * result in place through a temporary file. A failed step prints its reason on stderr and returns
 * 1.
 */
#include "zox/desktop_entry/desktop_entry.h"

#include "zox_core/shortcuts/shortcuts.h"
#include "zox_localization/locale/state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zox {

std::vector<platform::appkit::DesktopAction> desktop_actions(const std::optional<AppCatalog> &catalog) {
    std::string source = "en";
    if (catalog) {
        zox_localization::install(catalog->source_locale, catalog->sources);
        source = std::string(catalog->source_locale);
    }
    std::vector<platform::appkit::DesktopAction> out;
    for (const auto &[url, key] : zox_core::shortcuts::launcher_shortcuts()) {
        platform::appkit::DesktopAction a{url, zox_localization::format_in(source, key), {}};
        // A translation equal to the source title is left out: if both give "Mail", that locale
        // gets no entry of its own.
        if (catalog)
            for (const zox_localization::CatalogSource &c : catalog->sources)
                if (c.locale != source)
                    if (std::string name = zox_localization::format_in(c.locale, key); name != a.name)
                        a.localized.emplace_back(std::string(c.locale), std::move(name));
        out.push_back(std::move(a));
    }
    return out;
}

int write_desktop_entry(int argc, char **argv, const std::optional<AppCatalog> &catalog) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "tool") << " <desktop entry> <output>\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows here. An empty file sets the fail bit on text instead, so it passes on
    // to the merge below.
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    auto entry = platform::appkit::desktop_entry_with_actions(text.str(), desktop_actions(catalog));
    if (!entry) {
        std::cerr << argv[1] << ": " << entry.error() << "\n";
        return 1;
    }
    // Renamed into place: a launcher never reads half an entry.
    fs::path out = argv[2];
    // Beside the target, so the rename stays within one file system: "a.desktop" is written as
    // "a.desktop.part".
    fs::path part = out;
    part += ".part";
    {
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        o << *entry;
        // Closed before the test, so that an error in flushing the last bytes is caught too.
        o.close();
        if (!o) {
            std::cerr << part.string() << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code ec;
    fs::rename(part, out, ec);
    if (ec) {
        std::cerr << out.string() << ": " << ec.message() << "\n";
        // This call overwrites ec, so the rename's message has to be printed first.
        fs::remove(part, ec);
        return 1;
    }
    return 0;
}

} // namespace zox
