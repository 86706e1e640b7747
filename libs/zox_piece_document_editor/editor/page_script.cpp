/*
 * Adapts the web view's evaluation handle to PageScript, so that the editor's task gets plain
 * strings for results and failures alike.
 */
#include "zox_piece_document_editor/editor/page_script.h"

#include "zox_piece_webview/eval/js_handle.h"

namespace zox_piece_document_editor {

namespace {

class JsPageScript final : public PageScript {
public:
    explicit JsPageScript(zox_piece_webview::JsHandle js) : js_(std::move(js)) {}
    zox_async::Async<std::expected<std::string, std::string>> eval(std::string source) override {
        auto result = co_await js_.eval(source);
        if (!result)
            co_return std::unexpected(zox_piece_webview::display(result.error()));
        co_return std::move(*result);
    }

private:
    // A copy held by value, so the adapter does not depend on the lifetime of the caller's handle.
    zox_piece_webview::JsHandle js_;
};

} // namespace

std::shared_ptr<PageScript> js_page_script(const zox_piece_webview::JsHandle &js) {
    return std::make_shared<JsPageScript>(js);
}

} // namespace zox_piece_document_editor
