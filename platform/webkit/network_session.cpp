/*
 * Hands out one WebKit network session per storage key from a map that belongs to the calling
 * thread. On a first request the kind picks the constructor, and the named kind must first get
 * both its folders made private. The result is stored under the key whichever way it was made.
 */
#include "platform/webkit/network_session.h"

#include <webkit/webkit.h>

#include <cstdio>
#include <map>
#include <sys/stat.h>

namespace platform::webkit {

bool make_private_dir(const std::string &path) {
    if (path.empty() || g_mkdir_with_parents(path.c_str(), 0700) != 0)
        return false;
    // An older folder may have been made with wider rights.
    if (chmod(path.c_str(), 0700) != 0)
        return false;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

WebKitNetworkSession *network_session(const StoreRequest &request) {
    thread_local std::map<std::string, WebKitNetworkSession *> kept;
    // Only the key decides a hit: the kind and folders of a later request with the same key are
    // not looked at.
    if (auto it = kept.find(request.key); it != kept.end())
        return it->second;
    WebKitNetworkSession *session = nullptr;
    switch (request.kind) {
    case StoreKind::Default:
        session = webkit_network_session_get_default();
        break;
    case StoreKind::Ephemeral:
        session = webkit_network_session_new_ephemeral();
        break;
    case StoreKind::Named:
        if (make_private_dir(request.data_dir) && make_private_dir(request.cache_dir)) {
            session = webkit_network_session_new(request.data_dir.c_str(), request.cache_dir.c_str());
        } else {
            std::fprintf(stderr,
                         "zox-piece-webview: cannot make the profile folders %s, %s; using memory storage\n",
                         request.data_dir.c_str(), request.cache_dir.c_str());
            // Stored under the key like the others, so this thread does not try the folders again.
            session = webkit_network_session_new_ephemeral();
        }
        break;
    }
    kept[request.key] = session; // kept, with its reference, for the thread's life
    return session;
}

} // namespace platform::webkit
