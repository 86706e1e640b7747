#include "zox_piece_document_editor/document/document.h"

#include <gtest/gtest.h>

namespace zox_piece_document_editor {
namespace {

TEST(DocumentTest, NewDocumentIsAtRevisionZero) {
    Document doc("abc");
    EXPECT_EQ(doc.revision(), 0u);
    EXPECT_EQ(doc.text(), "abc");
}

} // namespace
} // namespace zox_piece_document_editor
