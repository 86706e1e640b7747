#pragma once
// A small HTTP server of the browsing tests' own on 127.0.0.1: a page, a
// served attachment, a download that never ends and a page behind sign-in.
#include <libsoup/soup.h>

#include <string>

namespace zox_piece_webview::testing {

// The first address a listening server answers at, as text.
inline std::string server_base(SoupServer *server) {
    GSList *uris = soup_server_get_uris(server);
    char *text = g_uri_to_string(static_cast<GUri *>(uris->data));
    std::string base = text;
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return base;
}

// The test site: a few paths on 127.0.0.1.
struct Site {
    SoupServer *server = nullptr;
    std::string base;

    Site() {
        server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server, nullptr, handle, this, nullptr);
        GError *error = nullptr;
        soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
        base = server_base(server);
    }
    ~Site() {
        soup_server_disconnect(server);
        g_object_unref(server);
    }
    std::string url(const char *path) const { return base.substr(0, base.size() - 1) + path; }

    static void handle(SoupServer *, SoupServerMessage *msg, const char *path, GHashTable *, gpointer data) {
        auto *site = static_cast<Site *>(data);
        SoupMessageHeaders *out = soup_server_message_get_response_headers(msg);
        const std::string p = path;
        auto body = [&](const char *mime, const std::string &text) {
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, mime, SOUP_MEMORY_COPY, text.data(), text.size());
        };
        if (p == "/page.html") {
            body("text/html", "<!doctype html><title>page</title><input id=f type=file accept='image/png'>"
                              "<a id=l href='https://l.example/x'>l</a><p id=r></p>"
                              "<a id=ta target=_blank href='https://tab.example/a'>a</a>"
                              "<a id=tb target=_blank href='https://tab.example/b'>b</a>");
        } else if (p == "/attachment") {
            soup_message_headers_append(out, "Content-Disposition", "Attachment; filename=a.txt");
            body("text/plain", "hello attachment");
        } else if (p == "/stall.bin") {
            // Headers and part of the body, then nothing: a download that never ends.
            soup_server_message_set_status(msg, 200, nullptr);
            soup_message_headers_set_encoding(out, SOUP_ENCODING_CHUNKED);
            soup_message_headers_append(out, "Content-Type", "application/octet-stream");
            // Past what the engine reads to sniff the type.
            const std::string part(4096, 'x');
            soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY,
                                     part.data(), part.size());
            (void)site;
        } else if (p == "/auth") {
            const char *auth =
                soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Authorization");
            if (auth && std::string(auth) == "Basic dTpw") { // u:p
                body("text/html", "<title>signed in</title>");
            } else {
                soup_message_headers_append(out, "WWW-Authenticate", "Basic realm=\"zox\"");
                soup_server_message_set_status(msg, 401, nullptr);
                soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_COPY, "<title>401</title>",
                                                 18);
            }
        } else {
            soup_server_message_set_status(msg, 404, nullptr);
        }
    }
};

} // namespace zox_piece_webview::testing
