#include "zox_pieces/file_access/io_error.h"

#include <cerrno>
#include <cstring>

namespace zox_pieces::file_access {

namespace {
const char *kind_name(IoErrorKind kind) {
    switch (kind) {
    case IoErrorKind::Os:
        return "os error";
    case IoErrorKind::InvalidInput:
        return "invalid input parameter";
    case IoErrorKind::InvalidData:
        return "invalid data";
    case IoErrorKind::Unsupported:
        return "unsupported";
    case IoErrorKind::Other:
        break;
    }
    return "other error";
}
} // namespace

IoError IoError::last_os() {
    return os(errno);
}

std::string IoError::message() const {
    if (kind == IoErrorKind::Os)
        return std::string(std::strerror(os_code)) + " (os error " + std::to_string(os_code) + ")";
    if (detail)
        return *detail;
    return kind_name(kind);
}

std::ostream &operator<<(std::ostream &out, const IoError &error) {
    return out << error.message();
}

} // namespace zox_pieces::file_access
