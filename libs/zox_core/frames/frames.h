#pragma once
// Remembered window frames: the position, size and maximized state of windows
// with a restore key, kept across runs in "zox-windows.txt" in the application's
// configuration folder, one line per window: key, x, y, width, height and
// maximized, separated by TABs.
#include "zox_geometry/space/rect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_core::frames {

struct RememberedFrame {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool maximized = false;

    friend bool operator==(const RememberedFrame &, const RememberedFrame &) = default;
};

// None without a configuration folder.
std::optional<std::filesystem::path> file_path();
// Every line in file order; empty without a folder or when the file is not UTF-8 text.
std::vector<std::string> read_all();
// None when the line is no valid entry.
std::optional<std::pair<std::string, RememberedFrame>> parse(std::string_view line);
// The first valid line of the key, compared byte for byte.
std::optional<RememberedFrame> load(std::string_view key);
// Rewrites the file with the key's line replaced; other lines, invalid ones
// included, are kept. A key holding a TAB or a line break is not saved.
void save(std::string_view key, const RememberedFrame &frame);
// Whether the frame overlaps some monitor by at least 64 points across and 32 down;
// with no monitors it does.
bool on_screen(const zox_geometry::Rect &frame, const std::vector<zox_geometry::Rect> &monitors);

// The shortest decimal text that reads back as the same number, without an exponent.
std::string format_number(double value);

} // namespace zox_core::frames
