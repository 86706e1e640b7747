/*
 * Builds the text of an inline HTML document, starts its navigation and answers how the view
 * should load it. The settings are expected to have passed validated; Loader keeps them with an
 * observer, which numbers the load. The number goes into the address, so that a later report can
 * be matched to the load it belongs to. With a base, the text is stored in the loader's own
 * provider and the answer is an address; without one, the answer carries the text itself.
 */
#include "zox_piece_webview/navigation/loader.h"
#include "zox_piece_webview/navigation/navigation.h"

#include <algorithm>
#include <cctype>

namespace zox_piece_webview::html {

namespace {
bool iequals_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // tolower takes a value in the range of unsigned char, so a byte above 127 must be cast before
    // the call.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
bool icontains(std::string_view text, std::string_view needle) {
    // Adding on the left avoids the wrap that text.size() - needle.size() would have when the
    // needle is the longer one.
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (iequals_prefix(text.substr(i), needle))
            return true;
    return false;
}
std::string attribute(std::string_view value) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // The result is for an attribute in double quotes; a single quote stays as it is.
    for (char c : value) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}
} // namespace

std::string HtmlError::message() const {
    switch (kind) {
    case Kind::Base:
        return "expected an absolute HTTP(S) base URL without credentials";
    case Kind::Origin:
        return "expected an HTTP(S) origin without a path or credentials";
    case Kind::BaseUnavailable:
        return "loading HTML with a base URL is unavailable on this target";
    }
    return {};
}

std::expected<Settings, HtmlError> validated(Settings settings) {
    if (settings.base && !navigation::validated_base(*settings.base))
        return std::unexpected(HtmlError{HtmlError::Kind::Base});
    if (settings.frame_sources)
        for (const std::string &origin : *settings.frame_sources) {
            const auto u = navigation::parse_url(origin);
            // ParsedUrl holds no query or fragment, so those are looked for in the text itself. A
            // path of a single slash is accepted.
            if (!u || (u->scheme != "http" && u->scheme != "https") || u->has_user || u->has_password ||
                !(u->path.empty() || u->path == "/") || origin.find_first_of("?#") != std::string::npos)
                return std::unexpected(HtmlError{HtmlError::Kind::Origin});
        }
    return settings;
}

std::string document_text(const Settings &settings, std::string_view html) {
    std::string head;
    if (settings.frame_sources || settings.base) {
        head = "<meta charset=\"utf-8\">";
        // An unset list writes no policy, while a set but empty list forbids frames with 'none'.
        if (settings.frame_sources) {
            std::string list;
            for (const auto &s : *settings.frame_sources)
                list += (list.empty() ? "" : " ") + s;
            head += "<meta http-equiv=\"Content-Security-Policy\" content=\"frame-src " +
                    (list.empty() ? std::string("'none'") : attribute(list)) + "\">";
        }
    }
    // Leading byte-order marks and white space, then one doctype of any case.
    for (;;) {
        if (html.starts_with("\xEF\xBB\xBF"))
            html.remove_prefix(3);
        else if (!html.empty() && std::isspace(static_cast<unsigned char>(html.front())))
            html.remove_prefix(1);
        else
            break;
    }
    if (iequals_prefix(html, "<!doctype html>"))
        html.remove_prefix(std::string_view("<!doctype html>").size());
    // HTML uses the first base element, so ours would win over the document's own; it is left out
    // when the text already has one.
    if (settings.base && !icontains(html, "<base"))
        head += "<base href=\"" + attribute(*settings.base) + "\">";
    return "<!doctype html>" + head + std::string(html);
}

Loader::Loader(Settings settings, navigation::Observer observer)
    : settings_(std::move(settings)), observer_(std::move(observer)) {
    if (settings_.base)
        document_.emplace();
}

Answer Loader::load(std::string_view html) const {
    const std::string address =
        document_ ? document_->provider().url("document") : std::string("about:blank");
    // The id comes from the observer when it listens, else from our own count.
    std::uint64_t id = observer_.start(address, true);
    if (id == 0) {
        // Zero leaves an address untagged, so this count begins at 1. Loaders on one thread share
        // it.
        static thread_local std::uint64_t own = 0;
        id = ++own;
    }
    const std::string tagged = navigation::tagged(address, id);
    std::string text = document_text(settings_, html);
    if (document_) {
        // The key repeats the query that tagged has just added to the address, so the two
        // spellings must stay the same.
        document_->set("zox-document-id=" + std::to_string(id), std::move(text));
        return Navigate{tagged};
    }
    return HtmlDocument{tagged, std::move(text)};
}

} // namespace zox_piece_webview::html
