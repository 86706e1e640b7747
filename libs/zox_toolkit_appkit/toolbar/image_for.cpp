#include "zox_toolkit_appkit/toolbar/image_for.h"

#include "zox_toolkit_appkit/images/native_image.h"

#include "platform/appkit/render.h"
#include "platform/graphics/codecs.h"

#include "zox_spec/services/resource/lookup.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace zox_toolkit_appkit::toolbar {
namespace pa = platform::appkit;
namespace pg = platform::graphics;

namespace {

// Whether the file gives an image at all: GTK would show a broken-image icon.
bool loads(const std::filesystem::path &path) {
    bool vector = path.extension() == ".svg";
    return pg::load_file(path, vector ? std::optional(std::pair{24, 24}) : std::nullopt).has_value();
}

} // namespace

std::optional<pa::IconImage> image_for(const zox_spec::Icon &icon, std::string_view label) {
    pa::IconImage out;
    out.description = std::string(label);
    if (const zox_spec::Symbol *s = icon.symbol()) {
        if (zox_spec::sf_symbol_name(*s).empty())
            return std::nullopt;
        std::string themed(images::themed_symbol_name(*s));
        if (!pa::theme_has_icon(themed) && !zox_spec::outline_svg(*s))
            return std::nullopt;
        out.icon_name = images::symbol_icon_name(*s);
        return out;
    }
    const std::string &name = icon.vector_image()->name;
    std::optional<std::filesystem::path> file = zox_spec::resource::resolve_vector_svg(name);
    if (!file || !loads(*file))
        file = zox_spec::resource::resolve_image_file(name);
    if (!file || !loads(*file))
        return std::nullopt;
    if (file->extension() != ".svg") {
        out.file = file->string(); // GTK tints no bitmap: it shows as it is
        return out;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Our own icon name: the resource name with anything but letters, digits and "_" as "_".
    std::string own = "zox_vector_";
    for (char c : name)
        own += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    out.icon_name = pa::symbolic_icon_name("", own, svg);
    return out;
}

} // namespace zox_toolkit_appkit::toolbar
