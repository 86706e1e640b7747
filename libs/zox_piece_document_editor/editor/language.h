#pragma once
// The document's language as the page's editor names it; one it does not know
// is carried by its own name.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zox_piece_document_editor {

class Language {
public:
    enum class Known {
        Plain,
        Rust,
        JavaScript,
        Json,
        Markdown,
        Html,
        Css,
        Python,
        Yaml,
        Sql,
        Xml,
        Java,
        Go,
        Cpp,
        TypeScript
    };

    Language() = default;
    Language(Known known) : value_(known) {}
    static Language custom(std::string name) { return Language(std::move(name)); }
    // A known language for its name, else a custom one carrying it.
    static Language from_text(std::string_view text);

    // "plain", "rust", …, "typescript", or the custom name.
    std::string_view text() const;
    std::optional<Known> known() const;

    friend bool operator==(const Language &, const Language &) = default;

private:
    explicit Language(std::string name) : value_(std::move(name)) {}
    std::variant<Known, std::string> value_ = Known::Plain;
};

} // namespace zox_piece_document_editor
