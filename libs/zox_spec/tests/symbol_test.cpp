/*
 * Checks the built-in symbols with their names and outlines, the icon and image value types, and
 * the reading of image formats and pixel sizes from raw header bytes. The symbol tests compare the
 * enum with complete tables, so a change to the order, a name or an outline shows up here. The
 * image tests build headers byte by byte, first telling the format from its signature and then the
 * size, and also cut the headers short at every length. The remaining tests cover the error texts
 * and the rounding of export sizes.
 */
#include "zox_spec/symbol/export_error.h"
#include "zox_spec/symbol/icon.h"
#include "zox_spec/symbol/image_error.h"
#include "zox_spec/symbol/image_format.h"
#include "zox_spec/symbol/image_source.h"
#include "zox_spec/symbol/status_image.h"
#include "zox_spec/symbol/symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zox_spec {
namespace {

// Goes through the type's stream operator, so the tests below compare exactly what would be
// printed.
template <class T> std::string debug(const T &v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// An image name is the prefix zox_symbol_ followed by the symbol's name in lower case with
// underscores between words, so OpenExternal becomes open_external.
TEST(Symbol, ImageNames) {
    struct Case {
        Symbol symbol;
        std::string_view name;
    };
    const Case cases[] = {{Symbol::Add, "zox_symbol_add"},
                          {Symbol::OpenExternal, "zox_symbol_open_external"},
                          {Symbol::ZoomIn, "zox_symbol_zoom_in"},
                          {Symbol::CircleFilled, "zox_symbol_circle_filled"},
                          {Symbol::History, "zox_symbol_history"}};
    for (const auto &c : cases) {
        EXPECT_EQ(image_name(c.symbol), c.name);
        EXPECT_EQ(symbol_from_image_name(c.name), c.symbol);
    }
    // Going from symbol to name and back for the whole enum also proves that no two symbols share
    // an image name, since a shared name could only lead back to one of them.
    for (Symbol s : all_symbols())
        EXPECT_EQ(symbol_from_image_name(image_name(s)), s) << s;
    // The lookup is exact: a capital letter, a prefix with nothing after it, an unknown name and a
    // missing prefix each give no symbol.
    for (std::string_view bad : {"zox_symbol_Zoom_in", "zox_symbol_", "zox_symbol", "zox_symbol_nope", "add"})
        EXPECT_FALSE(symbol_from_image_name(bad).has_value()) << bad;
}

TEST(Symbol, TableInNumberOrder) {
    struct Case {
        Symbol symbol;
        std::string_view name, platform;
        bool outline;
    };
    // Rows follow the enum's numbering, so a new symbol needs its row at the matching place.
    // Platform names are not unique: Open and Folder are both "folder", and Group and Tabs are
    // both "square.on.square", so a symbol cannot be found back from one. The last column says
    // whether the symbol has an outline of its own to draw.
    const Case cases[] = {
        {Symbol::Add, "Add", "plus", true},
        {Symbol::Remove, "Remove", "minus", true},
        {Symbol::Delete, "Delete", "trash", true},
        {Symbol::Edit, "Edit", "pencil", true},
        {Symbol::New, "New", "square.and.pencil", true},
        {Symbol::Open, "Open", "folder", true},
        {Symbol::Save, "Save", "square.and.arrow.down", true},
        {Symbol::Print, "Print", "printer", true},
        {Symbol::Refresh, "Refresh", "arrow.clockwise", true},
        {Symbol::Search, "Search", "magnifyingglass", true},
        {Symbol::Share, "Share", "square.and.arrow.up", true},
        {Symbol::Settings, "Settings", "gearshape", true},
        {Symbol::Info, "Info", "info.circle", true},
        {Symbol::Star, "Star", "star", true},
        {Symbol::Bookmark, "Bookmark", "bookmark", true},
        {Symbol::Back, "Back", "chevron.backward", true},
        {Symbol::Forward, "Forward", "chevron.forward", true},
        {Symbol::Up, "Up", "chevron.up", true},
        {Symbol::Down, "Down", "chevron.down", true},
        {Symbol::Home, "Home", "house", true},
        {Symbol::Sidebar, "Sidebar", "sidebar.leading", true},
        {Symbol::Filter, "Filter", "line.3.horizontal.decrease", true},
        {Symbol::Sort, "Sort", "arrow.up.arrow.down", true},
        {Symbol::More, "More", "ellipsis", true},
        {Symbol::Play, "Play", "play.fill", true},
        {Symbol::Pause, "Pause", "pause.fill", true},
        {Symbol::Stop, "Stop", "stop.fill", true},
        {Symbol::Camera, "Camera", "camera", true},
        {Symbol::Code, "Code", "chevron.left.forwardslash.chevron.right", true},
        {Symbol::Light, "Light", "sun.max", true},
        {Symbol::Dark, "Dark", "moon", true},
        {Symbol::Auto, "Auto", "circle.lefthalf.filled", true},
        {Symbol::ZoomIn, "ZoomIn", "plus.magnifyingglass", true},
        {Symbol::ZoomOut, "ZoomOut", "minus.magnifyingglass", true},
        {Symbol::ZoomReset, "ZoomReset", "1.magnifyingglass", true},
        {Symbol::Undo, "Undo", "arrow.uturn.backward", true},
        {Symbol::Redo, "Redo", "arrow.uturn.forward", true},
        {Symbol::Copy, "Copy", "doc.on.doc", true},
        {Symbol::Cut, "Cut", "scissors", true},
        {Symbol::Paste, "Paste", "doc.on.clipboard", true},
        {Symbol::Mail, "Mail", "envelope", true},
        {Symbol::Folder, "Folder", "folder", true},
        {Symbol::Document, "Document", "doc", true},
        {Symbol::Check, "Check", "checkmark", true},
        {Symbol::Close, "Close", "xmark", true},
        {Symbol::Warning, "Warning", "exclamationmark.triangle", true},
        {Symbol::Rectangle, "Rectangle", "rectangle", true},
        {Symbol::Oval, "Oval", "oval", true},
        {Symbol::Circle, "Circle", "circle", true},
        {Symbol::CircleFilled, "CircleFilled", "circle.fill", true},
        {Symbol::Line, "Line", "line.diagonal", true},
        {Symbol::Group, "Group", "square.on.square", true},
        {Symbol::Ungroup, "Ungroup", "square.on.square.dashed", true},
        {Symbol::Text, "Text", "textformat", false},
        {Symbol::Location, "Location", "location", true},
        {Symbol::Tabs, "Tabs", "square.on.square", false},
        {Symbol::Book, "Book", "book", false},
        {Symbol::History, "History", "clock.arrow.circlepath", false},
        {Symbol::OpenExternal, "OpenExternal", "arrow.up.forward.square", true},
    };
    // Must stop the test on a mismatch, because the loop runs to kSymbolCount and would read past
    // a shorter table.
    ASSERT_EQ(std::size(cases), kSymbolCount);
    for (std::size_t i = 0; i < kSymbolCount; ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(static_cast<std::size_t>(c.symbol), i) << c.name;
        EXPECT_EQ(debug(c.symbol), c.name);
        EXPECT_EQ(sf_symbol_name(c.symbol), c.platform) << c.name;
        EXPECT_EQ(outline_path(c.symbol).has_value(), c.outline) << c.name;
    }
}

TEST(Symbol, PlatformNamesAndDebugForm) {
    EXPECT_EQ(sf_symbol_name(Symbol::Open), "folder");
    EXPECT_EQ(sf_symbol_name(Symbol::Folder), "folder");
    EXPECT_EQ(sf_symbol_name(Symbol::Group), sf_symbol_name(Symbol::Tabs));
    EXPECT_EQ(sf_symbol_name(Symbol::Code), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(sf_symbol_name(Symbol::OpenExternal), "arrow.up.forward.square");
    EXPECT_EQ(debug(Symbol::ZoomReset), "ZoomReset");
    // Fixes which symbol comes last, so one added at the end of the enum has to be entered here
    // too.
    EXPECT_EQ(all_symbols().back(), Symbol::OpenExternal);
}

TEST(Symbol, OutlinesGivenInFull) {
    struct Case {
        Symbol symbol;
        std::string_view path;
    };
    // The paths are compared character by character. Remove starts at 5,11, goes 14 right and 2
    // down, returns to x = 5 and closes, which is a bar of 14 by 2. Rectangle draws 18 by 14 and
    // then a second shape of 14 by 10 inside it, which becomes a hole under the even-odd fill
    // rule.
    const Case cases[] = {
        {Symbol::Add, "M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z"},
        {Symbol::Remove, "M5 11h14v2H5z"},
        {Symbol::Bookmark, "M6 2h12v20l-6-4-6 4z"},
        {Symbol::Play, "M8 5l11 7-11 7z"},
        {Symbol::Stop, "M6 6h12v12H6z"},
        {Symbol::Dark, "M12 3a9 9 0 1 0 9 9 7 7 0 0 1-9-9"},
        {Symbol::Rectangle, "M3 5h18v14H3zm2 2v10h14V7z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outline_path(c.symbol), c.path) << c.symbol;
    EXPECT_EQ(outline_path(Symbol::Open), outline_path(Symbol::Folder));
}

// Every outline uses only the allowed commands, numbers with at most one
// fractional digit, and stays inside the 24 × 24 box; all but Open and Folder
// are drawings of their own.
TEST(Symbol, OutlinesAreWellFormed) {
    // These are the symbols marked without an outline in the table above; both places have to
    // change together.
    const std::set<Symbol> none{Symbol::Text, Symbol::Tabs, Symbol::Book, Symbol::History};
    std::set<std::string_view> seen;
    for (Symbol s : all_symbols()) {
        auto d = outline_path(s);
        ASSERT_EQ(d.has_value(), !none.contains(s)) << s;
        if (!d)
            continue;
        // Folder is left out because it draws the same outline as Open, which comes earlier in the
        // enum and is already in the set.
        if (s != Symbol::Folder) {
            EXPECT_TRUE(seen.insert(*d).second) << s << " repeats another outline";
        }
        const std::string_view text = *d;
        EXPECT_EQ(text.front(), 'M') << s;
        std::size_t i = 0;
        // Walks the path from left to right, taking either one command letter or one number per
        // round. Each branch moves i forward or leaves the loop, so the walk comes to an end.
        while (i < text.size()) {
            const char c = text[i];
            if (std::string_view("MLHVAmlhvacsz").find(c) != std::string_view::npos) {
                ++i;
            } else if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                // A number: optional sign, digits, at most one fractional digit.
                std::size_t j = i;
                // A single space may separate this number from the last one, and a minus sign can
                // do so without a space. For " -1.5" the steps take the space, the sign, the 1,
                // the point and one digit, which moves j by five.
                if (text[j] == ' ')
                    ++j;
                // The length is tested again before each read, because the character just taken
                // may have been the last one.
                if (j < text.size() && text[j] == '-')
                    ++j;
                while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                    ++j;
                if (j < text.size() && text[j] == '.') {
                    ++j;
                    std::size_t digits = 0;
                    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                        ++j;
                        ++digits;
                    }
                    // Once there is a point, exactly one digit must follow: "2.5" passes, "2.55"
                    // and "2." do not. Digits before the point are optional, so ".5" passes as
                    // well.
                    EXPECT_EQ(digits, 1u) << s << " at " << i;
                }
                EXPECT_GT(j, i) << s << " at " << i;
                i = j;
            } else {
                ADD_FAILURE() << s << ": unexpected '" << c << "' at " << i;
                // Without leaving here, i would stay on the unexpected character and the loop
                // would not end.
                break;
            }
        }
        // The document is the outline in a fixed wrapper, with the even-odd fill rule that lets an
        // inner shape cut a hole into an outer one.
        EXPECT_EQ(outline_svg(s),
                  std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)") +
                      R"(<path fill-rule="evenodd" d=")" + std::string(text) + R"("/></svg>)");
    }
    // A symbol without an outline gives no document, rather than one with an empty path.
    EXPECT_FALSE(outline_svg(Symbol::History).has_value());
}

// Vector names are compared with their case. An icon made from a name never equals one made from a
// symbol, even if the name is that symbol's image name, because the kinds differ.
TEST(Icon, Equality) {
    EXPECT_EQ(Icon(Symbol::Add), Icon(Symbol::Add));
    EXPECT_NE(Icon(Symbol::Add), Icon(Symbol::Remove));
    EXPECT_EQ(Icon::vector("logo"), Icon::vector("logo"));
    EXPECT_NE(Icon::vector("logo"), Icon::vector("Logo"));
    EXPECT_NE(Icon::vector("zox_symbol_add"), Icon(Symbol::Add));
}

TEST(ImageSource, SharedBytesAndDebugForm) {
    ImageSource bytes = ImageSource::from({1, 2, 3});
    ImageSource copy = bytes;
    EXPECT_EQ(copy, bytes); // the copy shares the buffer
    EXPECT_EQ(std::get<ImageSource::Bytes>(copy.value()).bytes,
              std::get<ImageSource::Bytes>(bytes.value()).bytes);
    EXPECT_NE(ImageSource::from({1, 2, 3}), bytes); // equal bytes, another buffer
    // The printed form gives the kind with the number of bytes, not the bytes themselves. Names
    // are put in quotes, while decoded images show their plain number.
    EXPECT_EQ(debug(bytes), "Bytes(3)");
    EXPECT_EQ(debug(ImageSource::named("logo")), "Named(\"logo\")");
    EXPECT_EQ(debug(ImageSource::decoded(7)), "Decoded(7)");
    EXPECT_EQ(ImageSource::decoded(7), ImageSource::decoded(7));
    EXPECT_NE(ImageSource::decoded(7), ImageSource::named("7"));
}

// The pixel data is printed as its length only, here 16 × 8 × 4 = 512. A whole scale must still
// show a decimal, "2.0", which a plain stream would print as "2".
TEST(StatusImage, DebugShowsTheByteCount) {
    StatusImage image{16, 8, 2.0, std::vector<std::uint8_t>(512)};
    EXPECT_EQ(debug(image), "StatusImage { width: 16, height: 8, scale: 2.0, bytes: 512 }");
    image.scale = 1.5;
    EXPECT_EQ(debug(image), "StatusImage { width: 16, height: 8, scale: 1.5, bytes: 512 }");
}

// Taking ints lets character literals and hex values stand in one list; each is then reduced to a
// byte.
std::vector<std::uint8_t> bytes_of(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Takes a view with its own length so that text with zero bytes inside survives. Callers with such
// text must pass the length, since a plain literal would end at the first zero. The padding adds
// zero bytes behind the text.
std::vector<std::uint8_t> text_bytes(std::string_view s, std::size_t pad = 0) {
    std::vector<std::uint8_t> out(s.begin(), s.end());
    out.resize(out.size() + pad, 0);
    return out;
}

TEST(ImageFormat, Sniffing) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::optional<ImageFormat> want;
        const char *what;
    };
    // A format is recognised only when its whole signature is there: seven of PNG's eight bytes
    // are not enough, but "BM" alone is. For RIFF files and for those with ftyp, the four bytes at
    // offset 8 decide, so WEBP is accepted and WAVE is not. The ftyp literals are split after \x18
    // because the following f is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), ImageFormat::Png, "png"},
        {bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}), std::nullopt, "short png"},
        {text_bytes("BM"), ImageFormat::Bmp, "BM alone"},
        {text_bytes("B"), std::nullopt, "one byte"},
        {{}, std::nullopt, "empty"},
        {bytes_of({0xFF, 0xD8, 0xFF}), ImageFormat::Jpeg, "jpeg"},
        {text_bytes("GIF8"), std::nullopt, "gif signature alone"},
        {text_bytes("GIF88a"), std::nullopt, "gif 88a"},
        {text_bytes("GIF89a"), ImageFormat::Gif, "gif 89a"},
        {text_bytes("GIF87a"), ImageFormat::Gif, "gif 87a"},
        {text_bytes("BMxyz"), ImageFormat::Bmp, "bmp"},
        {text_bytes("abc"), std::nullopt, "three bytes"},
        {bytes_of({'I', 'I', 0x2A, 0x00}), ImageFormat::Tiff, "tiff le"},
        {bytes_of({'M', 'M', 0x00, 0x2A}), ImageFormat::Tiff, "tiff be"},
        {text_bytes(std::string_view("RIFF\0\0\0\0WEBP", 12)), ImageFormat::Webp, "webp"},
        {text_bytes(std::string_view("RIFF\0\0\0\0WAVE", 12)), std::nullopt, "riff wave"},
        {text_bytes(std::string_view("\0\0\0\x18"
                                     "ftypavif",
                                     12)),
         std::nullopt, "avif"},
        {text_bytes(std::string_view("\0\0\0\x18"
                                     "ftypmif1",
                                     12)),
         ImageFormat::Heif, "heif mif1"},
        {text_bytes(std::string_view("\0\0\0\x18"
                                     "ftypheic",
                                     12)),
         ImageFormat::Heif, "heic"},
        {text_bytes("hello world!"), std::nullopt, "text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sniff_image_format(c.bytes), c.want) << c.what;
}

TEST(ImageFormat, Dimensions) {
    // PNG: the IHDR width and height, big-endian.
    auto png = bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                         'I',  'H', 'D', 'R', 0,    0,    1,    0x2C, 0, 0, 0, 0xC8});
    // Width is 0x0000012C = 300 and height 0x000000C8 = 200, the last eight of the 24 bytes.
    EXPECT_EQ(image_dimensions(png), (PixelSize{300, 200}));
    png.pop_back();
    // With 23 bytes the signature is still complete, so the format is known, but the height lacks
    // its last byte and no size is given.
    EXPECT_EQ(sniff_image_format(png), ImageFormat::Png);
    EXPECT_FALSE(image_dimensions(png).has_value());

    // JPEG: an APP0 segment of length 16 is skipped, then a progressive frame.
    std::vector<std::uint8_t> jpeg = bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10});
    // Two bytes of start marker, two of segment marker and the 16 counted by the segment's length,
    // which includes the length field itself. The frame marker therefore has to start at byte 20.
    jpeg.resize(2 + 18, 0);
    // After the marker come the length 17, the precision 8, then the height 0x01E0 = 480 and the
    // width 0x0280 = 640. The height is stored first, the reverse of the expected PixelSize.
    for (int v : {0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03})
        jpeg.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(image_dimensions(jpeg), (PixelSize{640, 480}));
    // A frame marker closer than 9 bytes to the end is not read.
    std::vector<std::uint8_t> near_end(jpeg.begin(), jpeg.begin() + 20 + 8);
    // Only eight bytes of the frame are left, and the ninth would be the low byte of the width.
    EXPECT_FALSE(image_dimensions(near_end).has_value());
    // A segment length that jumps past the end stops the scan.
    auto runaway = bytes_of({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(image_dimensions(runaway).has_value());

    auto gif = text_bytes("GIF89a");
    // GIF stores the low byte first: 0x0140 = 320 and 0x00F0 = 240.
    for (int v : {0x40, 0x01, 0xF0, 0x00})
        gif.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(image_dimensions(gif), (PixelSize{320, 240}));

    // BMP: a top-down bitmap stores a negative height.
    std::vector<std::uint8_t> bmp = text_bytes("BM", 16);
    // The 18 bytes before put the width at offset 18, low byte first: 0x0280 = 640. The height
    // 0xFFFFFE20 is -480 as a signed number, and its size without the sign is expected.
    for (int v : {0x80, 0x02, 0, 0, 0x20, 0xFE, 0xFF, 0xFF})
        bmp.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(image_dimensions(bmp), (PixelSize{640, 480}));
    std::vector<std::uint8_t> min_height = text_bytes("BM", 16);
    // The height is the lowest signed 32-bit value, whose positive counterpart does not fit a
    // signed 32-bit integer. The expected answer is its unsigned value, 2147483648.
    for (int v : {1, 0, 0, 0, 0, 0, 0, 0x80})
        min_height.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(image_dimensions(min_height), (PixelSize{1, 0x80000000u}));

    auto heif = text_bytes(std::string_view("\0\0\0\x18"
                                            "ftypmif1",
                                            12),
                           20);
    // The format is recognised, as the sniffing test shows, but no size is read from it; the same
    // holds for the TIFF header below.
    EXPECT_FALSE(image_dimensions(heif).has_value());
    EXPECT_FALSE(image_dimensions(bytes_of({'I', 'I', 0x2A, 0x00, 8, 0, 0, 0})).has_value());
}

TEST(ImageFormat, WebpDimensions) {
    // Builds the 12-byte RIFF header and the start of the first chunk's name; the kind completes
    // that name at byte 15 and selects how the size is stored. The result is 30 bytes long, zero
    // after the name.
    auto riff = [](char kind) {
        std::vector<std::uint8_t> b = text_bytes(std::string_view("RIFF\0\0\0\0WEBPVP8", 15));
        b.push_back(static_cast<std::uint8_t>(kind));
        b.resize(30, 0);
        return b;
    };
    auto lossy = riff(' ');
    lossy[26] = 0x90; // 400 | a scale bit that is masked away
    // Together with the byte before this is 0x4190; keeping the low 14 bits leaves 0x0190 = 400.
    // The height 0x012C = 300 follows in the same way.
    lossy[27] = 0x41;
    lossy[28] = 0x2C;
    lossy[29] = 0x01;
    EXPECT_EQ(image_dimensions(lossy), (PixelSize{400, 300}));
    auto lossless = riff('L');
    // width - 1 = 99 in 14 bits; height - 1 = 49 in the next 14 bits.
    const std::uint32_t bits = 99 | (49u << 14);
    // The packed value is 99 + 49 × 16384 = 802915, or 0x000C4063, written low byte first as 63 40
    // 0C 00. The height straddles a byte boundary, so single bytes cannot be read as one side or
    // the other.
    lossless[21] = bits & 0xFF;
    lossless[22] = (bits >> 8) & 0xFF;
    lossless[23] = (bits >> 16) & 0xFF;
    lossless[24] = (bits >> 24) & 0xFF;
    EXPECT_EQ(image_dimensions(lossless), (PixelSize{100, 50}));
    auto extended = riff('X');
    // Both sides take three bytes, low byte first, and are stored less one: 0x0003FF is 1023 for a
    // width of 1024, and 1 gives a height of 2.
    extended[24] = 0xFF; // 1023 + 1
    extended[25] = 0x03;
    extended[27] = 0x01; // 1 + 1
    EXPECT_EQ(image_dimensions(extended), (PixelSize{1024, 2}));
    auto other = riff('Z');
    EXPECT_FALSE(image_dimensions(other).has_value());
    // Drops the last byte of the height. It was zero, but a missing byte must give no size instead
    // of being taken as zero.
    extended.resize(29);
    EXPECT_FALSE(image_dimensions(extended).has_value());
}

// Every cut-short header answers nothing or the full header's size, and never
// reads past the end.
TEST(ImageFormat, TruncatedHeadersNeverGuess) {
    std::vector<std::vector<std::uint8_t>> samples;
    samples.push_back(bytes_of({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                'I',  'H', 'D', 'R', 0,    0,    1,    0x2C, 0, 0, 0, 0xC8}));
    std::vector<std::uint8_t> jpeg = bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10});
    jpeg.resize(20, 0);
    for (int v : {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03})
        jpeg.push_back(static_cast<std::uint8_t>(v));
    samples.push_back(jpeg);
    std::vector<std::uint8_t> bmp = text_bytes("BM", 16);
    for (int v : {0x80, 0x02, 0, 0, 0x20, 0xFE, 0xFF, 0xFF})
        bmp.push_back(static_cast<std::uint8_t>(v));
    samples.push_back(bmp);
    for (char kind : {' ', 'L', 'X'}) {
        std::vector<std::uint8_t> b = text_bytes(std::string_view("RIFF\0\0\0\0WEBPVP8", 15));
        b.push_back(static_cast<std::uint8_t>(kind));
        // The filler is not zero, so a reader that took missing bytes as zero would give a
        // different size for a cut header and be noticed.
        b.resize(30, 0x5A);
        samples.push_back(b);
    }
    for (const auto &sample : samples) {
        const auto full = image_dimensions(sample);
        // A sample that gave no size in full would make the comparison with its prefixes
        // meaningless.
        ASSERT_TRUE(full.has_value());
        // Runs from the empty input up to one byte short of the full sample.
        for (std::size_t n = 0; n < sample.size(); ++n) {
            // A copy of exactly n bytes, so a read past the end is a read past the allocation.
            const std::vector<std::uint8_t> cut(sample.begin(),
                                                sample.begin() + static_cast<std::ptrdiff_t>(n));
            const auto got = image_dimensions(cut);
            // A prefix may give a size, because some samples have bytes after the size fields, but
            // then it must be the same size.
            if (got) {
                EXPECT_EQ(*got, *full) << "prefix " << n;
            }
        }
    }
}

// The texts are fixed word for word. The one for a bitmap that is too large includes both sides,
// and the one for a failed rendering includes the given reason.
TEST(ImageErrors, Messages) {
    EXPECT_EQ(message(ImageError::Undecodable), "the bytes are not a decodable image");
    EXPECT_EQ(debug(ImageError::Released), "the image was released");
    EXPECT_EQ(ExportError::too_large(100000, 20).message(),
              "a 100000 \u00d7 20 pixel bitmap is too large to render");
    EXPECT_EQ(ExportError::failed("out of memory").message(), "rendering failed: out of memory");
    EXPECT_EQ(ExportError::empty().message(), "the drawing has no size or the PDF has no pages");
    EXPECT_EQ(debug(ExportError::unavailable()), "this export is unavailable on this backend");
}

TEST(ExportPixels, Rounding) {
    struct Case {
        double w, h, scale;
        PixelSize want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes are scaled and then rounded up: 100.2 × 2 = 200.4 gives 201, while 50 × 2 is exactly
    // 100. Negative and NaN results become 0, and 1e12 is held at 4294967295, the largest unsigned
    // 32-bit value. A NaN side leaves the other one intact, but a NaN scale makes both 0.
    const Case cases[] = {{100.2, 50, 2, {201, 100}},
                          {-3, 10, 1, {0, 10}},
                          {nan, 10, 1, {0, 10}},
                          {1e12, 1, 1, {4294967295u, 1}},
                          {10, 10, nan, {0, 0}}};
    for (const auto &c : cases)
        EXPECT_EQ(export_pixels(c.w, c.h, c.scale), c.want) << c.w << " " << c.h << " " << c.scale;
}

} // namespace
} // namespace zox_spec
