/*
 * Builds the application's piece and routes what the page's channel reports to one shared Editor.
 * root() makes the channel and the script handle, creates the editor over them through small
 * adapters, then installs handlers that reach it by weak pointer. Cleanup of the current reactive
 * scope drops the reference that outlives root(); once the editor is gone, requests and bytes are
 * answered with "Disposed" and the other handlers do nothing. The function that cancels a pending
 * Quit is kept outside the editor and looked up when it is needed.
 */
#include "zoxapp/root/root.h"

#include "zoxapp/bootstrap/bootstrap.h"
#include "zoxapp/menus/menus.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/documents/documents.h"
#include "zox_core/ids/declared_ids.h"
#include "zox_piece_document_editor/site/editor_site.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

namespace zoxapp {

namespace {

// A function-local static is constructed on first use, so it does not matter whether the setter or
// the hook comes first. It stays empty until set, and calling an empty std::function throws, hence
// the check in stays_open.
std::function<void()> &quit_cancel() {
    static std::function<void()> cancel;
    return cancel;
}

class ViewHost final : public Host {
public:
    ViewHost(zox_piece_webview::JsHandle js, zox_piece_webview::WebChannel channel)
        : js_(std::move(js)), channel_(std::move(channel)) {}
    std::optional<std::uint64_t> generation() const override { return channel_.generation(); }
    zox_async::Async<std::optional<std::string>> eval(std::string script) override {
        auto result = co_await js_.eval(script);
        // The error's details end here: Host promises the text or nothing.
        if (!result)
            co_return std::nullopt;
        co_return std::move(*result);
    }

private:
    zox_piece_webview::JsHandle js_;
    zox_piece_webview::WebChannel channel_;
};

// Moving the coroutine to the heap gives an editor's answer and the disposed one the same return
// type.
zox_async::BoxFuture<zox_piece_webview::RequestResult> boxed(zox_async::Async<protocol::Answer> answer) {
    return std::make_unique<zox_async::Async<protocol::Answer>>(std::move(answer));
}

zox_async::Async<protocol::Answer> disposed() {
    co_return std::unexpected(std::string("Disposed"));
}

// The outcome is known before this coroutine exists; it is taken by value so that the frame owns
// it until it is awaited.
zox_async::Async<std::expected<void, std::string>> received(std::expected<void, std::string> outcome) {
    co_return outcome;
}

} // namespace

void set_quit_cancel(std::function<void()> cancel) {
    quit_cancel() = std::move(cancel);
}

zox_core::AnyPiece root() {
    zox_piece_webview::JsHandle js;
    zox_piece_webview::WebChannel channel;
    // Panels and large writes wait on the user and the disk.
    for (const char *method : {"open", "recent", "save"})
        channel.set_request_limit(method, kLongLimitMs);

    // The menus send their commands over this channel; installed before its handlers.
    zox_pieces::app_menu(menus(channel));

    const auto window = zox_core::windows::current_window();
    EditorHooks hooks;
    hooks.script = [](const StartFacts &facts) { return bootstrap(facts); };
    hooks.stop = [](const std::string &message) { stop_program(message); };
    hooks.stays_open = [] {
        if (quit_cancel())
            quit_cancel()();
    };
    auto editor = std::make_shared<Editor>(std::make_shared<ChannelPage>(channel),
                                           std::make_shared<ViewHost>(js, channel), window, std::move(hooks));
    // The scope owns the editor; the channel's handlers only reach it while it lives.
    zox_reactive::Scope::current().on_cleanup([editor]() mutable { editor.reset(); });
    // A strong capture in the handlers would keep the editor alive past the scope's cleanup, for
    // as long as the channel keeps them.
    std::weak_ptr<Editor> weak = editor;

    zox_core::documents::on_open_files([weak](const std::vector<std::string> &paths) {
        if (auto e = weak.lock())
            e->open_files(paths);
    });
    channel.on_request([weak](const std::string &method, const nlohmann::json &value) {
        auto e = weak.lock();
        if (!e)
            return boxed(disposed());
        // request takes both arguments by value, so its coroutine does not depend on these
        // references once the handler has returned.
        return boxed(e->request(method, value));
    });
    channel.on_bytes([weak](zox_piece_webview::channel::WebChunk chunk) {
        auto e = weak.lock();
        // The chunk is taken in during the callback itself, not when the future is awaited, so
        // chunks are processed in the order in which the handler is called.
        std::expected<void, std::string> outcome =
            e ? files::receive(*e->files(), chunk) : std::unexpected(std::string("Disposed"));
        return zox_async::BoxFuture<std::expected<void, std::string>>(
            std::make_unique<zox_async::Async<std::expected<void, std::string>>>(
                received(std::move(outcome))));
    });
    channel.on_disconnect([weak](std::uint64_t) {
        if (auto e = weak.lock())
            e->disconnected();
    });
    channel.on_ready([weak](zox_piece_webview::WebChannel) {
        if (auto e = weak.lock())
            e->page_ready();
    });
    (void)zox_reactive::watch([] { return zox_core::appearance::dark_mode(); },
                              [weak](bool dark) {
                                  if (auto e = weak.lock())
                                      e->theme_changed(dark);
                              });
    if (window)
        window->on_close_request([weak] {
            if (auto e = weak.lock())
                e->close_requested();
        });

    return zox_pieces::decorate(zox_piece_document_editor::editor_site().js(js).channel(channel))
        .id(std::string(zox_core::element_id::kEditor.name))
        .grow(zox_core::layout::Dimension::Both);
}

} // namespace zoxapp
