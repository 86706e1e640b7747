// Prints the font folder and the fonts the running program finds, for the tests
// that run it from an installed layout.
#include "zox_fonts/discovery/font_dir.h"
#include "zox_fonts/discovery/font_files.h"

#include <iostream>

int main() {
    std::cout << "font_dir=" << zox_fonts::font_dir().value_or("").string() << "\n";
    for (const auto &font : zox_fonts::bundled_fonts())
        std::cout << font.string() << "\n";
}
