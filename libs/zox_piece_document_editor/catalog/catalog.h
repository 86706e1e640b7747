#pragma once
// The piece's own catalog, compiled in: the labels it hands to its page.
#include "zox_localization/locale/catalog.h"

namespace zox_piece_document_editor::catalog {

inline constexpr std::string_view kDomain = "zox_piece_document_editor";

// English only; the texts of res::str:: come from here.
const zox_localization::Catalog &catalog();

} // namespace zox_piece_document_editor::catalog
