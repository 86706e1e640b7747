/*
 * Connects the portable profile, website-data and rule code to WebKitGTK. network_session_for
 * turns a profile into a session request, while Store and Backend adapt the platform's filter
 * store and view operations to the interfaces the shared code calls. Results return through the
 * callbacks passed in, mostly forwarded as they are. Backend holds the view by reference, so the
 * view must outlive every use of it.
 */
#include "zox_piece_webview/native/browsing.h"

#include "zox_piece_webview/controls/media.h"
#include "zox_piece_webview/data/store.h"

#include "platform/webkit/content_rules.h"
#include "platform/webkit/network_session.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/website_data.h"
#include "zox_process/storage/folders.h"

namespace zox_piece_webview::native {

namespace wk = platform::webkit;

WebKitNetworkSession *network_session_for(const WebProfile &profile) {
    // choose_store makes the decision; the switch below only translates it into the platform's
    // request and adds folders for a named store.
    const data::StoreChoice choice = data::choose_store(profile);
    wk::StoreRequest request;
    request.key = choice.key;
    switch (choice.kind) {
    case data::StoreChoice::Kind::Default:
        request.kind = wk::StoreKind::Default;
        break;
    case data::StoreChoice::Kind::Ephemeral:
        request.kind = wk::StoreKind::Ephemeral;
        break;
    case data::StoreChoice::Kind::Named: {
        request.kind = wk::StoreKind::Named;
        const auto data_dir = zox_process::storage::data_dir();
        const auto cache_dir = zox_process::storage::cache_dir();
        // Both folders are set together or not at all. An empty uuid has to be kept out, because
        // joining it would name the common "web-profiles" folder instead of one profile's own.
        if (data_dir && cache_dir && !choice.uuid.empty()) {
            request.data_dir = (*data_dir / "web-profiles" / choice.uuid).string();
            request.cache_dir = (*cache_dir / "web-profiles" / choice.uuid).string();
        }
        break;
    }
    }
    return wk::network_session(request);
}

namespace {

// Forwards each rule store call to the platform's filter store, which works in the folder given at
// construction.
class Store final : public rules::RuleStore {
public:
    explicit Store(const std::string &folder) : store_(folder) {}
    void lookup(const std::string &identifier, std::function<void(Filter)> done) override {
        store_.load(identifier, std::move(done));
    }
    void compile(const std::string &identifier, std::shared_ptr<const std::string> source,
                 std::function<void(std::expected<Filter, std::string>)> done) override {
        store_.save(identifier, std::move(source), std::move(done));
    }
    void identifiers(std::function<void(std::vector<std::string>)> done) override {
        store_.identifiers(std::move(done));
    }
    void remove(const std::string &identifier) override { store_.remove(identifier); }

private:
    wk::FilterStore store_;
};

// Carries out website-data operations on one view. Apart from the hooks, its only state is the
// last suspension asked for.
class Backend final : public data::DataBackend {
public:
    Backend(wk::WebView &view, BackendHooks hooks) : view_(view), hooks_(std::move(hooks)) {}

    void clear(std::function<void()> done) override { wk::clear_website_data(view_, std::move(done)); }
    Cookie parse_cookie(const std::string &line, const std::string &url) override {
        return wk::parse_cookie(line, url);
    }
    void add_cookie(Cookie cookie, std::function<void()> done) override {
        wk::add_cookie(view_, std::move(cookie), std::move(done));
    }
    void all_cookies(std::function<void(std::vector<data::StoredCookie>)> done) override {
        // The callback moves into the lambda, so it is still there if the cookies arrive after
        // this method has returned.
        wk::all_cookies(view_, [done = std::move(done)](std::vector<wk::Cookie> cookies) {
            std::vector<data::StoredCookie> out;
            out.reserve(cookies.size());
            // The list was received by value, so its strings can be moved out instead of copied.
            for (auto &c : cookies)
                out.push_back({std::move(c.name), std::move(c.value), std::move(c.domain), std::move(c.path),
                               c.secure});
            done(std::move(out));
        });
    }
    data::NavigationState navigation() override {
        // Without a hook the caller gets a default state, not an error.
        return hooks_.navigation ? hooks_.navigation() : data::NavigationState{};
    }
    void print(std::function<void()> done) override { wk::print_dialog(view_, std::move(done)); }
    void pdf(std::function<void(std::optional<std::string>)> done) override {
        wk::print_pdf(view_, std::move(done));
    }
    void find(const std::string &text, bool backwards, std::function<void(bool)> done) override {
        wk::find_text(view_, text, backwards, std::move(done));
    }
    std::optional<double> scale() override { return wk::scale_factor(view_); }
    double view_width() override { return wk::view_width(view_); }
    void snapshot(std::optional<double> width,
                  std::function<void(std::expected<std::string, std::string>)> done) override {
        wk::snapshot_png(view_, width, std::move(done));
    }
    bool change_suspension(bool suspended) override {
        // Records the wish and tells whether it differs from the last one; the media itself is
        // handled by suspend_media. The flag starts false, so a first call with true returns true
        // and a repeated true returns false.
        const bool changed = suspended != suspended_;
        suspended_ = suspended;
        return changed;
    }
    // WebKitGTK has no switch for all media: the page's own suspension function does it.
    void suspend_media(bool suspended, std::function<void()> done) override {
        // Without a script hook there is nothing to wait for, so done runs at once; otherwise the
        // caller would wait for ever.
        if (hooks_.run_script)
            hooks_.run_script(controls::suspension_call(suspended), std::move(done));
        else
            done();
    }

private:
    wk::WebView &view_;
    BackendHooks hooks_;
    bool suspended_ = false;
};

} // namespace

std::shared_ptr<rules::RuleStore> rule_store() {
    // Built on a thread's first call and then shared by that thread's later calls. A null result
    // is remembered as well, so a failed start is not tried again and callers must be ready for
    // null.
    thread_local std::shared_ptr<rules::RuleStore> store = []() -> std::shared_ptr<rules::RuleStore> {
        const auto cache = zox_process::storage::cache_dir();
        if (!cache)
            return nullptr;
        const std::string folder = (*cache / "content-rules").string();
        // A folder that cannot be made private means no store at all, just like a missing cache
        // folder.
        if (!wk::make_private_dir(folder))
            return nullptr;
        return std::make_shared<Store>(folder);
    }();
    return store;
}

std::shared_ptr<data::DataBackend> data_backend(wk::WebView &view, BackendHooks hooks) {
    return std::make_shared<Backend>(view, std::move(hooks));
}

} // namespace zox_piece_webview::native
