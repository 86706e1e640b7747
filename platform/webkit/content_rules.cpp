/*
 * Wraps WebKit's on-disk store of compiled content filters in callbacks and applies a list of
 * filters to a web view. Each asynchronous call moves the caller's callback to the heap, and the
 * completion function takes it back, runs it once and frees it. Completions work from the source
 * object and that callback alone, never from the FilterStore, so they don't depend on its
 * lifetime.
 */
#include "platform/webkit/content_rules.h"

#include <webkit/webkit.h>

namespace platform::webkit {

namespace {

// Takes over the caller's reference, which the deleter later drops. A null filter becomes an empty
// ContentFilter.
ContentFilter wrap(WebKitUserContentFilter *filter) {
    if (!filter)
        return nullptr;
    return ContentFilter(
        filter, [](void *f) { webkit_user_content_filter_unref(static_cast<WebKitUserContentFilter *>(f)); });
}

} // namespace

FilterStore::FilterStore(const std::string &folder)
    : store_(webkit_user_content_filter_store_new(folder.c_str())) {}
FilterStore::~FilterStore() {
    g_object_unref(store_);
}

// On failure done receives an empty filter and the error text is discarded, so a missing filter
// and a failed load look the same to the caller.
void FilterStore::load(const std::string &identifier, std::function<void(ContentFilter)> done) {
    using D = std::function<void(ContentFilter)>;
    webkit_user_content_filter_store_load(
        store_, identifier.c_str(), nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            // Owning the callback from the first line frees it on every way out of the lambda.
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_autoptr(GError) error = nullptr;
            WebKitUserContentFilter *f = webkit_user_content_filter_store_load_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
            (*d)(wrap(f));
        },
        new D(std::move(done)));
}

// Compiles and stores the rules, then passes on the filter or WebKit's message. source must not be
// null, since its data is read straight away.
void FilterStore::save(const std::string &identifier, std::shared_ptr<const std::string> source,
                       std::function<void(std::expected<ContentFilter, std::string>)> done) {
    using D = std::function<void(std::expected<ContentFilter, std::string>)>;
    // The bytes point into the shared string without copying it. This heap-held shared_ptr keeps
    // the string alive until the last reference to the bytes goes, which may be long after save
    // has returned.
    auto *holder = new std::shared_ptr<const std::string>(std::move(source));
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        (*holder)->data(), (*holder)->size(),
        [](gpointer h) { delete static_cast<std::shared_ptr<const std::string> *>(h); }, holder);
    webkit_user_content_filter_store_save(
        store_, identifier.c_str(), bytes, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_autoptr(GError) error = nullptr;
            WebKitUserContentFilter *f = webkit_user_content_filter_store_save_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(src), result, &error);
            if (f) {
                (*d)(wrap(f));
                return;
            }
            // The message is copied before the error that owns it is cleared; an error without
            // text gives an empty message.
            std::string message = error && error->message ? error->message : "";
            g_clear_error(&error);
            (*d)(std::unexpected(std::move(message)));
        },
        new D(std::move(done)));
}

void FilterStore::identifiers(std::function<void(std::vector<std::string>)> done) {
    using D = std::function<void(std::vector<std::string>)>;
    webkit_user_content_filter_store_fetch_identifiers(
        store_, nullptr,
        [](GObject *src, GAsyncResult *result, gpointer data) {
            std::unique_ptr<D> d(static_cast<D *>(data));
            g_auto(GStrv) ids = webkit_user_content_filter_store_fetch_identifiers_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(src), result);
            std::vector<std::string> out;
            // The array ends with a null entry, and a null array yields an empty list. The strings
            // are copied because the array is freed when the lambda ends.
            for (gchar **p = ids; p && *p; ++p)
                out.emplace_back(*p);
            (*d)(std::move(out));
        },
        new D(std::move(done)));
}

// Returns before the removal has happened, and the caller gets no signal when it is done.
void FilterStore::remove(const std::string &identifier) {
    // Removal errors are of no interest: a stale list left behind is only space.
    webkit_user_content_filter_store_remove(
        store_, identifier.c_str(), nullptr,
        [](GObject *src, GAsyncResult *result, gpointer) {
            g_autoptr(GError) error = nullptr;
            webkit_user_content_filter_store_remove_finish(WEBKIT_USER_CONTENT_FILTER_STORE(src), result,
                                                           &error);
        },
        nullptr);
}

// Replaces the view's whole set: filters added to its content manager elsewhere go as well, and an
// empty list leaves none. Clearing first keeps filters dropped from the list from staying active.
void set_filters(WebView &view, const std::vector<ContentFilter> &filters) {
    WebKitUserContentManager *manager =
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view.widget()));
    webkit_user_content_manager_remove_all_filters(manager);
    for (const ContentFilter &f : filters)
        webkit_user_content_manager_add_filter(manager, static_cast<WebKitUserContentFilter *>(f.get()));
}

} // namespace platform::webkit
