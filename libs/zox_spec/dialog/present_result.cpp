#include "zox_spec/dialog/present_result.h"

namespace zox_spec {

PresentResult PresentResult::decode(std::uint32_t kind, std::size_t index, std::string text) {
    switch (kind) {
    case 1:
        return {Button{index}};
    case 2:
        return {Text{std::move(text)}};
    case 3: {
        Paths paths;
        std::size_t from = 0;
        while (true) {
            auto at = text.find('\x1f', from);
            paths.paths.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
        return {std::move(paths)};
    }
    default:
        return {Dismissed{}};
    }
}

} // namespace zox_spec
