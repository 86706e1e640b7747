/*
 * Gives the dropped-sender error one fixed text, which the stream operator prints too.
 */
#include "zox_async/oneshot/dropped.h"

namespace zox_async {

std::string_view message(Dropped) {
    return "the completion was dropped before it delivered";
}

std::ostream &operator<<(std::ostream &out, Dropped error) {
    return out << message(error);
}

} // namespace zox_async
