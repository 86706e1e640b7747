#pragma once
// The parsed form of a Fluent resource: messages and terms with their
// patterns. Comments are dropped by the parser; nothing here needs them.
#include <optional>
#include <string>
#include <vector>

namespace zox_localization::fluent {

struct Variant;
struct NamedArgument;

// Expressions are one struct with a kind rather than a variant: they nest
// (placeables, call arguments, selectors) and a flat record keeps that simple.
struct Expression {
    enum class Kind {
        String,    // name: the unescaped value
        Number,    // name: the literal as written ("-1.50")
        Message,   // name: id, attribute: optional attribute
        Term,      // name: id (without "-"), attribute, has_call and arguments
        Variable,  // name: id (without "$")
        Function,  // name: callee, arguments
        Placeable, // inner[0]: the nested expression
        Select,    // inner[0]: selector, variants
    };

    Kind kind = Kind::String;
    std::string name;
    std::string attribute;
    bool has_call = false;
    std::vector<Expression> positional;
    std::vector<NamedArgument> named;
    std::vector<Expression> inner;
    std::vector<Variant> variants;
};

struct NamedArgument {
    std::string name;
    Expression value; // a string or number literal
};

struct PatternElement {
    bool is_text = true;
    std::string text;
    Expression placeable;
};

struct Pattern {
    std::vector<PatternElement> elements;
};

struct Variant {
    bool is_number_key = false;
    std::string key; // identifier or number literal
    bool is_default = false;
    Pattern value;
};

struct Attribute {
    std::string id;
    Pattern value;
};

// A message (`id = ...`) or a term (`-id = ...`; a term always has a value).
struct Entry {
    bool is_term = false;
    std::string id;
    std::optional<Pattern> value;
    std::vector<Attribute> attributes;

    const Pattern *attribute(std::string_view name) const {
        for (const auto &a : attributes)
            if (a.id == name)
                return &a.value;
        return nullptr;
    }
};

struct Resource {
    std::vector<Entry> entries;
};

} // namespace zox_localization::fluent
