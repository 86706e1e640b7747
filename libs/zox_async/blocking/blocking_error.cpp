#include "zox_async/blocking/blocking_error.h"

namespace zox_async {

std::string_view message(BlockingError error) {
    switch (error) {
    case BlockingError::Panicked:
        return "the blocking job panicked";
    case BlockingError::Closed:
        return "the blocking job never ran: no pool thread could start";
    }
    return "";
}

std::string_view debug_name(BlockingError error) {
    switch (error) {
    case BlockingError::Panicked:
        return "Panicked";
    case BlockingError::Closed:
        return "Closed";
    }
    return "";
}

std::ostream &operator<<(std::ostream &out, BlockingError error) {
    return out << message(error);
}

} // namespace zox_async
