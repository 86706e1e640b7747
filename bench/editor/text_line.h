#pragma once
// Finding a line of text in a window's pixels, for any program and either
// theme: ink is what stands out from the image's most common shade, and a
// line of text is a band of many separate marks spread over a wide span with
// only word-sized gaps. No tab, menu, title or status bar is that long, so the
// first such band is the document's text.
#include "gray_image.h"

#include <optional>

namespace editor_bench {

struct TextLine {
    int top = 0;    // first row with ink
    int bottom = 0; // one past the last row with ink
    int left = 0;   // first column with ink
    int right = 0;  // one past the last column with ink
    int marks = 0;  // separate runs of inked columns along it
};

// The topmost line of text, or nothing while none is drawn.
std::optional<TextLine> find_text_line(const GrayImage &image);

// The number of columns in which two grabs of the same size differ clearly.
// A blinking caret changes one or two; a typed character moves the rest of
// its line and changes many.
int changed_columns(const GrayImage &a, const GrayImage &b);

} // namespace editor_bench
