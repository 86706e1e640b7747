#pragma once
// The error of a file operation: the operating system's error number as it
// came, or one of a few kinds of our own with an optional message.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace zox_pieces::file_access {

enum class IoErrorKind : std::uint8_t {
    Os,           // the system call failed; the number is in `os_code`
    InvalidInput, // the location cannot name a file here
    InvalidData,  // the content is too large or not what was asked for
    Unsupported,  // the location is not a local file
    Other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    int os_code = 0; // errno, for kind Os
    std::optional<std::string> detail;

    static IoError os(int code) { return IoError{IoErrorKind::Os, code, std::nullopt}; }
    // The errno of the call that just failed.
    static IoError last_os();
    static IoError of(IoErrorKind kind, std::optional<std::string> detail = std::nullopt) {
        return IoError{kind, 0, std::move(detail)};
    }

    // The display text: the system's description, or the message, or the kind's name.
    std::string message() const;

    friend bool operator==(const IoError &, const IoError &) = default;
};

std::ostream &operator<<(std::ostream &out, const IoError &error);

} // namespace zox_pieces::file_access
