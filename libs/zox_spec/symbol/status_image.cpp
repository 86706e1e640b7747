#include "zox_spec/symbol/status_image.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace zox_spec {
namespace {

// A float as a debug form writes it: shortest round trip, whole numbers with ".0".
void write_float(std::ostream &out, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    out << text;
    if (text.find_first_of(".eEn") == std::string_view::npos)
        out << ".0";
}

} // namespace

std::ostream &operator<<(std::ostream &out, const StatusImage &image) {
    out << "StatusImage { width: " << image.width << ", height: " << image.height << ", scale: ";
    write_float(out, image.scale);
    return out << ", bytes: " << image.bytes.size() << " }";
}

} // namespace zox_spec
