#pragma once
// Website-data stores: one WebKit network session per storage key, kept for
// the thread's life so that views of one profile share cookies and storage.
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace platform::webkit {

enum class StoreKind { Default, Ephemeral, Named };

struct StoreRequest {
    StoreKind kind = StoreKind::Default;
    std::string key;
    // Named only: the store's own data and cache folders, made 0700.
    std::string data_dir;
    std::string cache_dir;
};

// The session kept for the key, made on first use. A named store whose folders
// cannot be made falls back to memory storage (and logs it).
WebKitNetworkSession *network_session(const StoreRequest &request);

// Makes the folder and its missing parents; the folder itself is left 0700.
bool make_private_dir(const std::string &path);

} // namespace platform::webkit
