#pragma once
// Where a document editor stands, as its controller reads it.
#include "zox_piece_document_editor/editor/update.h"

#include <variant>

namespace zox_piece_document_editor {

namespace status {
// Before the page's first report.
struct Starting {
    bool operator==(const Starting &) const = default;
};
// The page's last reported position.
struct Ready {
    Position position;
    bool operator==(const Ready &) const = default;
};
// The page could not be reached, or a request to it failed.
struct Unavailable {
    bool operator==(const Unavailable &) const = default;
};
// A report could not be read or did not fit the document.
struct OutOfStep {
    bool operator==(const OutOfStep &) const = default;
};
} // namespace status

using Status = std::variant<status::Starting, status::Ready, status::Unavailable, status::OutOfStep>;

} // namespace zox_piece_document_editor
