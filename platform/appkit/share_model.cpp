#include "platform/appkit/share_model.h"

namespace platform::appkit {
namespace {

std::optional<ShareRequest> &slot() {
    static std::optional<ShareRequest> last;
    return last;
}

} // namespace

void share_remember(ShareRequest request) {
    slot() = std::move(request);
}

std::optional<ShareRequest> last_share() {
    return slot();
}

} // namespace platform::appkit
