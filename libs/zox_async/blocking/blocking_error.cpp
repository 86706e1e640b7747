/*
 * Gives the text forms of a blocking job's failure and logs what a job panicked with. Streaming an
 * error prints its message, not its variant name.
 */
#include "zox_async/blocking/blocking_error.h"
#include "zox_async/blocking/blocking.h"

#include "zox_process/log/log.h"

#include <string>

namespace zox_async {

namespace detail {
void log_panicked(const char *what) {
    zox_process::log::error("zox_async::blocking", std::string("a blocking job panicked: ") + what);
}
} // namespace detail

std::string_view message(BlockingError error) {
    switch (error) {
    case BlockingError::Panicked:
        return "the blocking job panicked";
    case BlockingError::Closed:
        return "the blocking job never ran: no pool thread could start";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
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
