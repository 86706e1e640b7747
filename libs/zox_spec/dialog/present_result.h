#pragma once
// The answer to a presented dialog.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

struct PresentResult {
    struct Button {
        std::size_t index = 0;
        friend bool operator==(const Button &, const Button &) = default;
    };
    struct Text {
        std::string text;
        friend bool operator==(const Text &, const Text &) = default;
    };
    struct Paths {
        std::vector<std::string> paths;
        friend bool operator==(const Paths &, const Paths &) = default;
    };
    struct Dismissed {
        friend bool operator==(const Dismissed &, const Dismissed &) = default;
    };

    std::variant<Button, Text, Paths, Dismissed> answer = Dismissed{};

    // From a flat form: kind 1 a button index, 2 a text, 3 paths split at every
    // U+001F (empty pieces kept), anything else dismissed.
    static PresentResult decode(std::uint32_t kind, std::size_t index, std::string text);

    friend bool operator==(const PresentResult &, const PresentResult &) = default;
};

} // namespace zox_spec
