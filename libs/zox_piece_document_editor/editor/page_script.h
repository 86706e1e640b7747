#pragma once
// How the editor's task reaches its page: one script evaluated, its result as
// JSON text or why it failed. The web view's evaluation handle in the program,
// a model of the page in tests.
#include "zox_async/coro/async.h"

#include <expected>
#include <memory>
#include <string>

namespace zox_piece_webview {
class JsHandle;
}

namespace zox_piece_document_editor {

class PageScript {
public:
    virtual ~PageScript() = default;
    virtual zox_async::Async<std::expected<std::string, std::string>> eval(std::string source) = 0;
};

std::shared_ptr<PageScript> js_page_script(const zox_piece_webview::JsHandle &js);

} // namespace zox_piece_document_editor
