/*
 * Wraps the resource response function for C callers, turning C strings into checked text and
 * packing each result into one heap object. Reading answers on the calling thread, while starting
 * queues the same work for a background reader. The pointers the accessors return may be used only
 * until that object is freed.
 */
#include "zox_piece_webview/resources/c_interface.h"
#include "zox_piece_webview/resources/resources.h"

namespace rs = zox_piece_webview::resources;

struct ZoxWebResponse {
    rs::WireResponse wire;
};

namespace {
std::string text(const char *s) {
    if (!s)
        return {};
    std::string t(s);
    return rs::text_is_utf8(t) ? t : std::string();
}
} // namespace

extern "C" {

ZoxWebResponse *zox_web_resource_read(std::uint64_t provider, const char *url, const char *method,
                                      const char *range) {
    return new ZoxWebResponse{rs::wire(rs::respond(provider, text(url), text(method), text(range)))};
}

void zox_web_resource_start(std::uint64_t provider, const char *url, const char *method, const char *range,
                            void *context, ZoxWebResourceCallback callback) {
    // The strings are copied into the job, because it may run after this call has returned;
    // context is passed on as a bare pointer and must stay valid until the callback uses it.
    rs::background([provider, u = text(url), m = text(method), r = text(range), context, callback] {
        auto *response = new ZoxWebResponse{rs::wire(rs::respond(provider, u, m, r))};
        // Without a callback nobody would receive the response to free it.
        if (callback)
            callback(context, response);
        else
            delete response;
    });
}

std::uint16_t zox_web_resource_status(const ZoxWebResponse *response) {
    return response->wire.status;
}
const char *zox_web_resource_mime(const ZoxWebResponse *response) {
    return response->wire.mime.c_str();
}
const char *zox_web_resource_headers(const ZoxWebResponse *response) {
    return response->wire.headers.c_str();
}
const std::uint8_t *zox_web_resource_data(const ZoxWebResponse *response) {
    return reinterpret_cast<const std::uint8_t *>(response->wire.response.body_view().data());
}
std::size_t zox_web_resource_len(const ZoxWebResponse *response) {
    return response->wire.response.body_view().size();
}
void zox_web_resource_free(ZoxWebResponse *response) {
    delete response;
}
}
