#pragma once
// PDF export: each page's list painted onto its own page, in points, top-left origin.
#include "zox_spec/draw/draw_op.h"
#include "zox_spec/toolkit/image_ops.h"

#include <expected>
#include <vector>

namespace zox_toolkit_appkit::pdf {

// The document's bytes, or the failure.
std::expected<std::vector<std::uint8_t>, zox_spec::ExportError>
render(const std::vector<zox_spec::PdfPage> &pages, const zox_spec::PdfInfo &info);
// A page that erases (a destination-out Blend) is painted without what was
// drawn while destination-out was in force; other pages as they are.
bool erases(const std::vector<zox_spec::DrawOp> &ops);
std::vector<zox_spec::DrawOp> without_erased(const std::vector<zox_spec::DrawOp> &ops);

} // namespace zox_toolkit_appkit::pdf
