#pragma once
// The icon of a control: a built-in symbol or a named vector image.
#include "zox_spec/symbol/symbol.h"

#include <string>
#include <string_view>
#include <variant>

namespace zox_spec {

class Icon {
public:
    struct Vector {
        std::string name; // a vector image name of the resource lookup
        bool operator==(const Vector &) const = default;
    };
    using Variant = std::variant<Symbol, Vector>;

    Icon(Symbol s) : value_(s) {}
    Icon(Vector v) : value_(std::move(v)) {}
    static Icon vector(std::string_view name) { return Vector{std::string(name)}; }

    const Variant &value() const { return value_; }
    const Symbol *symbol() const { return std::get_if<Symbol>(&value_); }
    const Vector *vector_image() const { return std::get_if<Vector>(&value_); }

    bool operator==(const Icon &) const = default;

private:
    Variant value_;
};

} // namespace zox_spec
