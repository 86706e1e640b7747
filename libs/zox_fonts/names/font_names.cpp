/*
 * Digs the family and PostScript names out of raw font bytes. parse_font_names finds where the
 * font starts, follows its table directory to the name table and walks the name records, narrowing
 * the Reader to the range in use. The strings are decoded to code points, trimmed, written back as
 * UTF-8 and then compete by rank for three slots. A read outside a Reader's range gives nothing,
 * which the callers turn into a skipped record or a failed parse.
 */
#include "zox_fonts/names/font_names.h"

#include "zox_process/text/utf8.h"

#include <array>
#include <vector>

namespace zox_fonts {
namespace {

// A bounds-checked big-endian view of a byte range. Positions are 64-bit so that
// offset sums taken from the file can never wrap around.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }

    bool contains(std::uint64_t offset, std::uint64_t length) const {
        // Subtracting after the first test avoids the sum offset + length, which could wrap for
        // large values.
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::uint16_t> u16(std::uint64_t offset) const {
        if (!contains(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }

    std::optional<std::uint32_t> u32(std::uint64_t offset) const {
        if (!contains(offset, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(bytes_[offset]) << 24 |
               static_cast<std::uint32_t>(bytes_[offset + 1]) << 16 |
               static_cast<std::uint32_t>(bytes_[offset + 2]) << 8 | bytes_[offset + 3];
    }

    // The sub-range, or nothing when it does not lie wholly inside.
    std::optional<Reader> slice(std::uint64_t offset, std::uint64_t length) const {
        if (!contains(offset, length))
            return std::nullopt;
        return Reader(bytes_.subspan(offset, length));
    }

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

// Packs four characters in the byte order u32 reads them, so the results compare directly:
// tag("name") is 0x6E616D65. The array size of 5 counts the terminating null.
constexpr std::uint32_t tag(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<unsigned char>(text[3]);
}

enum : std::uint16_t {
    kPlatformUnicode = 0,
    kPlatformMacintosh = 1,
    kPlatformWindows = 3,
};

enum : std::uint16_t {
    kFamilyId = 1,
    kPostScriptId = 6,
    kTypographicFamilyId = 16,
};

// Higher wins; the US English Windows string is the most reliable one.
int priority(std::uint16_t platform, std::uint16_t language) {
    // The language only matters for Windows records; the other platforms have one rank each.
    if (platform == kPlatformMacintosh)
        return 0;
    if (platform == kPlatformUnicode)
        return 1;
    return language == 0x0409 ? 3 : 2;
}

// Characters of a name string, or nothing when its platform and encoding are not read.
std::optional<std::vector<char32_t>> decode(std::uint16_t platform, std::uint16_t encoding,
                                            std::span<const std::uint8_t> data) {
    std::vector<char32_t> out;
    if (platform == kPlatformUnicode || platform == kPlatformWindows) {
        // UTF-16 units take two bytes, so an odd byte at the end is ignored.
        std::size_t units = data.size() / 2;
        for (std::size_t i = 0; i < units; ++i) {
            char32_t unit = data[2 * i] << 8 | data[2 * i + 1];
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
                char32_t low = data[2 * i + 2] << 8 | data[2 * i + 3];
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++i
                    // then steps over the low half, which would otherwise be read again as a lone
                    // surrogate.
                    out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? zox_process::utf8::kReplacement : unit);
        }
        return out;
    }
    if (platform == kPlatformMacintosh && encoding == 0) {
        for (std::uint8_t byte : data)
            out.push_back(byte);
        return out;
    }
    return std::nullopt;
}

std::string trimmed_utf8(const std::vector<char32_t> &chars) {
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && zox_process::utf8::is_white_space(chars[begin]))
        ++begin;
    while (end > begin && zox_process::utf8::is_white_space(chars[end - 1]))
        --end;
    std::string out;
    for (std::size_t i = begin; i < end; ++i)
        zox_process::utf8::append(out, chars[i]);
    return out;
}

// The font inside the file: the file itself, or the first font of a collection.
std::optional<std::uint64_t> font_start(const Reader &file) {
    auto head = file.u32(0);
    if (!head)
        return std::nullopt;
    if (*head != tag("ttcf"))
        return 0;
    // The collection header has 12 bytes before its list of font offsets, so 16 bytes are needed
    // to hold the first one.
    if (file.size() < 16)
        return std::nullopt;
    return file.u32(12);
}

std::optional<Reader> find_name_table(const Reader &file, std::uint64_t start) {
    auto version = file.u32(start);
    // A successful read here also proves that start lies inside the file, so the subtraction for
    // max_records below cannot wrap.
    if (!version || (*version != 0x00010000 && *version != tag("OTTO") && *version != tag("true")))
        return std::nullopt;
    auto table_count = file.u16(start + 4);
    if (!table_count)
        return std::nullopt;
    // This only caps the loop and ignores the 12-byte header, so a cut-off directory can still
    // reach a record past the end; the u32 reads then fail and the search gives up.
    std::uint64_t max_records = (file.size() - start) / 16;
    for (std::uint64_t i = 0; i < *table_count && i < max_records; ++i) {
        std::uint64_t record = start + 12 + 16 * i;
        auto record_tag = file.u32(record);
        auto offset = file.u32(record + 8);
        auto length = file.u32(record + 12);
        if (!record_tag || !offset || !length)
            return std::nullopt;
        if (*record_tag != tag("name"))
            continue;
        // The fixed header of the name table takes 6 bytes, including the count and storage offset
        // read later.
        if (*length < 6)
            return std::nullopt;
        // Table offsets count from the beginning of the file, not from start, and this holds
        // inside a collection as well.
        return file.slice(*offset, *length);
    }
    return std::nullopt;
}

// A priority of -1 marks an empty slot and lies below the lowest rank, 0, so the first usable
// string is taken whatever its platform.
struct Candidate {
    std::string text;
    int priority = -1;
};

} // namespace

std::optional<FontNames> parse_font_names(std::span<const std::uint8_t> bytes) {
    Reader file(bytes);
    auto start = font_start(file);
    if (!start)
        return std::nullopt;
    auto table = find_name_table(file, *start);
    if (!table)
        return std::nullopt;

    auto count = table->u16(2);
    auto storage = table->u16(4);
    if (!count || !storage || *count == 0)
        return std::nullopt;

    std::array<Candidate, 3> kept; // family, typographic family, PostScript name
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto record = table->slice(6 + 12 * i, 12);
        // A record cut off by the table's end fails the whole parse, while a bad string range
        // further down costs only that one record.
        if (!record)
            return std::nullopt;
        // The slice is exactly 12 bytes long, so these six reads cannot come back empty.
        std::uint16_t platform = *record->u16(0);
        std::uint16_t encoding = *record->u16(2);
        std::uint16_t language = *record->u16(4);
        std::uint16_t name_id = *record->u16(6);
        std::uint16_t length = *record->u16(8);
        std::uint16_t offset = *record->u16(10);

        Candidate *slot = name_id == kFamilyId              ? &kept[0]
                          : name_id == kTypographicFamilyId ? &kept[1]
                          : name_id == kPostScriptId        ? &kept[2]
                                                            : nullptr;
        if (!slot)
            continue;
        // The string offset is relative to the storage area, which is itself relative to the
        // table.
        auto data = table->slice(std::uint64_t{*storage} + offset, length);
        if (!data)
            continue;
        auto chars = decode(platform, encoding, data->bytes());
        if (!chars)
            continue;
        std::string text = trimmed_utf8(*chars);
        // A blank string must not take the slot, or it could displace a usable name of lower rank.
        if (text.empty())
            continue;
        int rank = priority(platform, language);
        // Ties keep the earlier record. A Macintosh string (0) gives way to a German Windows one
        // (2) and that to a US English one (3), but a second US English string changes nothing.
        if (rank > slot->priority)
            *slot = Candidate{std::move(text), rank};
    }

    // The typographic family wins whenever it was found, even if its rank is 0 and the plain
    // family's is 3.
    const Candidate &family = kept[1].priority >= 0 ? kept[1] : kept[0];
    if (family.priority < 0)
        return std::nullopt;
    FontNames names{family.text, std::nullopt};
    if (kept[2].priority >= 0)
        names.postscript = kept[2].text;
    return names;
}

} // namespace zox_fonts
