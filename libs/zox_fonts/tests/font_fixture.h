/*
 * Bytes flow one way here: NameRecord lists go into name_table, its result into font, and several
 * such tables into collection, each step returning a new buffer. Numbers are stored high byte
 * first by put16 and put32. The set16 and set32 helpers overwrite fields of a finished buffer, so
 * that a test can damage one value and leave the rest intact.
 */
#pragma once
// Builds small font files byte by byte: a table directory, an optional filler
// table and a `name` table, or a collection of such fonts.
#include <cstdint>
#include <string>
#include <vector>

namespace font_fixture {

using Bytes = std::vector<std::uint8_t>;

struct NameRecord {
    std::uint16_t platform;
    std::uint16_t encoding;
    std::uint16_t language;
    std::uint16_t name_id;
    Bytes data;
};

// Keeps only the low 16 bits: 0x12345 is written as 23 45.
inline void put16(Bytes &out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void put32(Bytes &out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// Overwrites in place and never grows the buffer, so at + 3 must already be a valid index.
inline void set32(Bytes &out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

inline void set16(Bytes &out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

// UTF-16BE of a UTF-16 text.
inline Bytes utf16(const std::u16string &text) {
    Bytes out;
    for (char16_t c : text)
        put16(out, c);
    return out;
}

inline Bytes bytes(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

// Platform 3 with encoding 1 is Windows Unicode text, and language 0x0409 is US English.
inline NameRecord windows(std::uint16_t id, const std::u16string &text, std::uint16_t language = 0x0409) {
    return {3, 1, language, id, utf16(text)};
}
inline NameRecord unicode(std::uint16_t id, const std::u16string &text) {
    return {0, 3, 0, id, utf16(text)};
}
inline NameRecord mac(std::uint16_t id, const std::string &text) {
    return {1, 0, 0, id, bytes(text)};
}

// The strings are gathered apart because each record stores its offset from the start of the
// storage area, not of the table. The header takes 6 bytes and a record 12, so with two records
// the storage starts at 6 + 24 = 30.
inline Bytes name_table(const std::vector<NameRecord> &records) {
    Bytes out;
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(records.size()));
    put16(out, static_cast<std::uint32_t>(6 + 12 * records.size()));
    Bytes storage;
    for (const auto &r : records) {
        put16(out, r.platform);
        put16(out, r.encoding);
        put16(out, r.language);
        put16(out, r.name_id);
        put16(out, static_cast<std::uint32_t>(r.data.size()));
        put16(out, static_cast<std::uint32_t>(storage.size()));
        storage.insert(storage.end(), r.data.begin(), r.data.end());
    }
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

constexpr std::uint32_t kTrueType = 0x00010000;
constexpr std::uint32_t kOpenType = 0x4F54544F; // "OTTO"

// A font placed at `base` within its file: a "head" filler table, then "name".
// The directory's offsets are counted from the start of the file.
inline Bytes font(const Bytes &name, std::uint32_t version = kTrueType, std::uint32_t base = 0) {
    const Bytes filler = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes out;
    put32(out, version);
    put16(out, 2);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    // Skips the 12-byte header and two 16-byte directory entries. With base 0 the filler lands at
    // 44 and the name table at 52.
    std::uint32_t tables = base + 12 + 2 * 16;
    put32(out, 0x68656164); // "head"
    put32(out, 0);
    put32(out, tables);
    put32(out, static_cast<std::uint32_t>(filler.size()));
    put32(out, 0x6E616D65); // "name"
    put32(out, 0);
    put32(out, tables + static_cast<std::uint32_t>(filler.size()));
    put32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), filler.begin(), filler.end());
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// Byte offsets inside a font() of the name record's offset and length fields.
constexpr std::size_t kNameRecordOffset = 12 + 16 + 8;
// These positions hold only for base 0; inside a collection the font's own start must be added.
constexpr std::size_t kNameRecordLength = 12 + 16 + 12;
constexpr std::size_t kNameTableStart = 12 + 32 + 8;

inline Bytes collection(const std::vector<Bytes> &names) {
    Bytes out;
    put32(out, 0x74746366); // "ttcf"
    put32(out, 0x00010000);
    put32(out, static_cast<std::uint32_t>(names.size()));
    // Taken before the loop, while out holds just the 12 fixed bytes, since the loop then appends
    // the offsets. One font gives 12 + 4 = 16, the base of that font.
    std::size_t header = out.size() + 4 * names.size();
    Bytes fonts;
    for (const auto &name : names) {
        auto base = static_cast<std::uint32_t>(header + fonts.size());
        put32(out, base);
        Bytes f = font(name, kTrueType, base);
        fonts.insert(fonts.end(), f.begin(), f.end());
    }
    out.insert(out.end(), fonts.begin(), fonts.end());
    return out;
}

} // namespace font_fixture
