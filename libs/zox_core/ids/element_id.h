#pragma once
// Element ids: the stable names automation and accessibility address nodes by.
// A declared id is checked while the program is built: `declare` is consteval
// and runs the validator, so a bad name fails compilation with its message.
#include <concepts>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zox_core::element_id {

// One declared id, as a library places it among the static registrations.
struct Declaration {
    std::string_view name;
    std::string_view package;
    std::string_view version;
    std::string_view file; // may be empty
    std::uint32_t line = 0;
    bool keyed = false;
};

namespace detail {
// Not constexpr on purpose: reaching it during constant evaluation stops the
// build, and the compiler prints the call with its message.
[[noreturn]] void reject(const char *message);
[[noreturn]] void reject_reserved(std::string_view segment);

inline constexpr std::string_view kReserved[] = {
    "as",     "async",    "await",  "break",   "const",   "continue", "crate",  "dyn",         "else",
    "enum",   "extern",   "false",  "fn",      "for",     "if",       "impl",   "in",          "let",
    "loop",   "match",    "mod",    "move",    "mut",     "pub",      "ref",    "return",      "self",
    "static", "struct",   "super",  "trait",   "true",    "type",     "unsafe", "use",         "where",
    "while",  "abstract", "become", "box",     "do",      "final",    "gen",    "macro",       "override",
    "priv",   "try",      "typeof", "unsized", "virtual", "yield",    "union",  "macro_rules",
};

constexpr void check_segment(std::string_view segment) {
    if (segment.empty())
        reject("empty element ID namespace segment");
    if (segment.front() < 'a' || segment.front() > 'z')
        reject("element ID must start with a lowercase ASCII letter");
    if (segment.back() == '_')
        reject("element ID must not end with underscore");
    for (std::string_view word : kReserved)
        if (segment == word)
            reject_reserved(segment);
}
} // namespace detail

// The text itself when it is a valid declared name; otherwise stops with the
// message of the first broken rule. Keys never pass through here.
constexpr std::string_view validate_name(std::string_view text) {
    if (text.empty())
        detail::reject("element ID must not be empty");
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
        if (!allowed)
            detail::reject("element IDs use lowercase ASCII snake_case, not raw identifiers");
        if (c == '_' && i > start && text[i - 1] == '_')
            detail::reject("double underscore in element ID");
        if (c == ':') {
            detail::check_segment(text.substr(start, i - start));
            if (i + 1 >= text.size() || text[i + 1] != ':')
                detail::reject("invalid namespace separator");
            ++i;
            start = i + 1;
        }
    }
    detail::check_segment(text.substr(start));
    return text;
}

// A declaration whose name was validated at compile time.
consteval Declaration declare(std::string_view name, std::string_view package, std::string_view version,
                              bool keyed, std::source_location loc = std::source_location::current()) {
    return Declaration{validate_name(name), package, version, loc.file_name(), loc.line(), keyed};
}

// Adds a declaration to the process's static registrations (run during static
// initialisation, before the registry can be read).
class Registration {
public:
    explicit Registration(const Declaration &declaration);
};

// Every registered declaration, in registration order.
const std::vector<const Declaration *> &declarations();

// Key text of an integer: decimal, "-" and the magnitude for a negative one.
std::string key_text(unsigned __int128 value);
std::string key_text_signed(__int128 value);

template <class T>
concept IntoElementKey = (std::integral<std::remove_cvref_t<T>> &&
                          !std::same_as<std::remove_cvref_t<T>, bool>) ||
                         std::same_as<std::remove_cvref_t<T>, __int128> ||
                         std::same_as<std::remove_cvref_t<T>, unsigned __int128> ||
                         std::convertible_to<const T &, std::string_view>;

template <IntoElementKey T> std::string into_key(const T &key) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::same_as<U, unsigned __int128> || (std::integral<U> && std::is_unsigned_v<U>))
        return key_text(static_cast<unsigned __int128>(key));
    else if constexpr (std::same_as<U, __int128> || std::integral<U>)
        return key_text_signed(static_cast<__int128>(key));
    else
        return std::string(std::string_view(key));
}

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%" and two uppercase hex digits.
std::string percent_encode_key(std::string_view key);

// An id value: its text and the declaration it was made from. Equal when the texts are.
class ElementId {
public:
    explicit ElementId(const Declaration &declaration)
        : text_(declaration.name), declaration_(&declaration) {}

    template <IntoElementKey K> static ElementId with_key(const Declaration &declaration, const K &key) {
        return ElementId(declaration,
                         std::string(declaration.name) + ":" + percent_encode_key(into_key(key)));
    }

    const std::string &text() const { return text_; }
    const Declaration &declaration() const { return *declaration_; }

    friend bool operator==(const ElementId &a, const ElementId &b) { return a.text_ == b.text_; }

private:
    ElementId(const Declaration &declaration, std::string text)
        : text_(std::move(text)), declaration_(&declaration) {}

    std::string text_;
    const Declaration *declaration_;
};

// The id without its key: the text before the first ":" that is not part of a "::" pair.
std::string_view family_of(std::string_view id);

} // namespace zox_core::element_id

// Declares a static id `ident` of the library `package` `version` and registers it.
#define ZOX_ELEMENT_ID(ident, name, package, version)                                                        \
    inline constexpr ::zox_core::element_id::Declaration ident =                                             \
        ::zox_core::element_id::declare(name, package, version, false);                                      \
    inline const ::zox_core::element_id::Registration ident##_registration {                                 \
        ident                                                                                                \
    }

// The same for an id used with keys.
#define ZOX_KEYED_ELEMENT_ID(ident, name, package, version)                                                  \
    inline constexpr ::zox_core::element_id::Declaration ident =                                             \
        ::zox_core::element_id::declare(name, package, version, true);                                       \
    inline const ::zox_core::element_id::Registration ident##_registration {                                 \
        ident                                                                                                \
    }
