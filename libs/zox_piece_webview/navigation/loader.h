#pragma once
// Inline HTML: the text becomes a document whose address carries the
// navigation id, so reports about older documents are recognised and dropped.
// With a base address the document is served by its own resource provider.
#include "zox_piece_webview/navigation/observer.h"
#include "zox_piece_webview/resources/resources.h"

#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_piece_webview::html {

struct HtmlDocument {
    std::optional<std::string> base_url;
    std::string bytes;
    friend bool operator==(const HtmlDocument &, const HtmlDocument &) = default;
};

struct HtmlError {
    enum class Kind { Base, Origin, BaseUnavailable } kind = Kind::Base;
    std::string message() const;
};

struct Settings {
    std::optional<std::string> base;                       // an absolute http(s) address
    std::optional<std::vector<std::string>> frame_sources; // https origins pages may frame
};
// The settings when the base and every frame source are acceptable.
std::expected<Settings, HtmlError> validated(Settings settings);

struct Navigate {
    std::string url;
    friend bool operator==(const Navigate &, const Navigate &) = default;
};
using Answer = std::variant<Navigate, HtmlDocument>;

class Loader {
public:
    Loader(Settings settings, navigation::Observer observer);
    // The document text for the HTML, its navigation started (and tagged).
    Answer load(std::string_view html) const;
    // The provider serving documents with a base, if any.
    const std::optional<resources::InlineDocument> &provider() const { return document_; }

private:
    Settings settings_;
    navigation::Observer observer_;
    std::optional<resources::InlineDocument> document_;
};

// The document text alone: the head the settings ask for, before the HTML.
std::string document_text(const Settings &settings, std::string_view html);

} // namespace zox_piece_webview::html
