#pragma once
// A content rule list as the application gives it: compared by value, so an
// unchanged list compiles nothing.
#include <memory>
#include <string>

namespace zox_piece_webview::rules {

struct ContentRuleList {
    std::string id;
    std::string version;
    std::shared_ptr<const std::string> source; // the engine's rule JSON, handed over as it is

    ContentRuleList() = default;
    ContentRuleList(std::string id_, std::string version_, std::string source_)
        : id(std::move(id_)), version(std::move(version_)),
          source(std::make_shared<const std::string>(std::move(source_))) {}

    const std::string &text() const;
    friend bool operator==(const ContentRuleList &a, const ContentRuleList &b) {
        return a.id == b.id && a.version == b.version && a.text() == b.text();
    }
};

// "id@version": the name the list is kept under in the store.
std::string store_identifier(const ContentRuleList &list);

} // namespace zox_piece_webview::rules
