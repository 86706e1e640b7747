/*
 * Lays out a list's display rows from its row count, section keys and supplement flags, and
 * answers position lookups on the result. DisplayLayout::solve builds three arrays in one pass;
 * SectionMap caches them, and its lookups call ensure() before reading. Both the display positions
 * per data index and the header positions come out ascending, which the binary searches rely on.
 * register_sections records a map per node without keeping it alive, and section_map finds it
 * again.
 */
#include "zox_core/list/section_map.h"

#include "zox_core/state/tls_root.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace zox_core::list {

BuiltRow BuiltRow::empty() {
    return BuiltRow{zox_reactive::Scope::child(),
                    std::make_shared<const std::function<void(std::size_t)>>([](std::size_t) {})};
}

BuiltRow ListSupplements::build(CellKind kind, RNode host) const {
    const SupplementBuilder *builder = nullptr;
    switch (kind) {
    case CellKind::ListHeader:
        builder = &header;
        break;
    case CellKind::EmptyState:
        builder = &empty;
        break;
    case CellKind::ListFooter:
        builder = &footer;
        break;
    default:
        break;
    }
    if (builder && *builder)
        return (*builder)(host);
    return BuiltRow::empty();
}

// The order here must match the CellKind values, since solve() indexes the array with the kind.
SupplementFlags supplement_flags(const ListSupplements &s) {
    // `> 0` is false for NaN, so a NaN inset gives no row.
    return SupplementFlags{s.insets.top > 0.0, bool(s.header), bool(s.empty), bool(s.footer),
                           s.insets.bottom > 0.0};
}

// Multiplying n by an odd constant is reversible in 64 bits, so one key never gets the same token
// for two different n.
std::uint64_t section_token(std::uint64_t key, std::uint64_t n) {
    return 0xd1b54a32d192ed03ull ^ std::rotr(key ^ (n * 0x9e3779b97f4a7c15ull), 35);
}

std::uint64_t supplement_identity(CellKind kind) {
    return 0x5da75c0ff5e70001ull + std::uint64_t(kind);
}

DisplayLayout DisplayLayout::solve(std::size_t count,
                                   const std::function<std::uint64_t(std::size_t)> *section_key,
                                   const SupplementFlags &flags) {
    DisplayLayout out;
    out.rows.reserve(count + count / 4 + 5);
    out.display_of.reserve(count);
    auto flagged = [&](CellKind k) { return flags[std::size_t(k)]; };
    if (flagged(CellKind::TopInset))
        out.rows.push_back(DisplayRow::supplement(CellKind::TopInset));
    if (flagged(CellKind::ListHeader))
        out.rows.push_back(DisplayRow::supplement(CellKind::ListHeader));
    if (flagged(CellKind::EmptyState) && count == 0)
        out.rows.push_back(DisplayRow::supplement(CellKind::EmptyState));
    if (section_key && *section_key) {
        // Counts the runs opened per key. With a list header and section keys A A B A, the list
        // header is at 0, section headers are at 1, 4 and 6, and data rows at 2, 3, 5 and 7; the
        // second A header gets its token with n = 1.
        std::unordered_map<std::uint64_t, std::uint64_t> opened;
        std::uint64_t previous = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t k = (*section_key)(i);
            // The i == 0 test gives the first row a header even when its key is 0, the starting
            // value of previous.
            if (i == 0 || k != previous) {
                std::uint64_t &n = opened[k];
                out.headers.emplace_back(out.rows.size(), section_token(k, n));
                ++n;
                out.rows.push_back(DisplayRow::header(i));
            }
            previous = k;
            out.display_of.push_back(out.rows.size());
            out.rows.push_back(DisplayRow::row(i));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            out.display_of.push_back(out.rows.size());
            out.rows.push_back(DisplayRow::row(i));
        }
    }
    if (flagged(CellKind::ListFooter))
        out.rows.push_back(DisplayRow::supplement(CellKind::ListFooter));
    if (flagged(CellKind::BottomInset))
        out.rows.push_back(DisplayRow::supplement(CellKind::BottomInset));
    return out;
}

std::vector<std::uint64_t> DisplayLayout::tokens(const std::function<std::uint64_t(std::size_t)> &key) const {
    std::vector<std::uint64_t> out;
    out.reserve(rows.size());
    std::size_t header = 0;
    for (const DisplayRow &r : rows) {
        switch (r.kind) {
        case DisplayRow::Kind::Row:
            out.push_back(key(r.value));
            break;
        case DisplayRow::Kind::Header:
            // Headers are met in the order solve() recorded them, so a running counter pairs each
            // with its token. If fewer were recorded, the key of the section's first row stands
            // in.
            out.push_back(header < headers.size() ? headers[header].second : key(r.value));
            ++header;
            break;
        case DisplayRow::Kind::Supplement:
            out.push_back(supplement_identity(CellKind(r.value)));
            break;
        }
    }
    return out;
}

SectionMap::SectionMap(SharedDriver driver) : driver_(std::move(driver)) {}

void SectionMap::ensure() const {
    std::size_t count = driver_->row_count();
    // display_of_ has one entry per data row, so its size is the solved row count. Section keys or
    // supplements that change while the count stays the same go unnoticed here; that takes
    // mark_stale().
    if (!stale_ && display_of_.size() == count)
        return;
    const std::function<std::uint64_t(std::size_t)> *section_key =
        driver_->sections ? &driver_->sections->key : nullptr;
    // Solved into a local first: if the section key callback throws, the old arrays and the stale
    // flag are untouched.
    DisplayLayout solved = DisplayLayout::solve(count, section_key, supplement_flags(driver_->supplements));
    rows_ = std::move(solved.rows);
    display_of_ = std::move(solved.display_of);
    headers_ = std::move(solved.headers);
    stale_ = false;
}

std::size_t SectionMap::len() const {
    ensure();
    return rows_.size();
}

std::optional<DisplayRow> SectionMap::row(std::size_t position) const {
    ensure();
    if (position >= rows_.size())
        return std::nullopt;
    return rows_[position];
}

std::optional<std::size_t> SectionMap::display_of(std::size_t index) const {
    ensure();
    if (index >= display_of_.size())
        return std::nullopt;
    return display_of_[index];
}

std::size_t SectionMap::lead() const {
    ensure();
    if (!display_of_.empty())
        return display_of_.front();
    // Without data rows, the answer is the spot before the footer or bottom inset, past the top
    // inset, list header and empty state. With just a list header, an empty state and a footer it
    // is 2.
    for (std::size_t p = 0; p < rows_.size(); ++p) {
        const DisplayRow &r = rows_[p];
        if (r.kind == DisplayRow::Kind::Supplement &&
            (CellKind(r.value) == CellKind::ListFooter || CellKind(r.value) == CellKind::BottomInset))
            return p;
    }
    return rows_.size();
}

std::optional<std::size_t> SectionMap::supplement_row(CellKind kind) const {
    ensure();
    for (std::size_t p = 0; p < rows_.size(); ++p)
        if (rows_[p] == DisplayRow::supplement(kind))
            return p;
    return std::nullopt;
}

std::optional<std::uint64_t> SectionMap::header_token_at(std::size_t position) const {
    ensure();
    auto after = std::upper_bound(headers_.begin(), headers_.end(), position,
                                  [](std::size_t p, const auto &h) { return p < h.first; });
    if (after == headers_.begin())
        return std::nullopt;
    const auto &h = *std::prev(after);
    if (h.first != position)
        return std::nullopt;
    return h.second;
}

std::size_t SectionMap::rows_before(std::size_t position) const {
    ensure();
    return std::size_t(std::lower_bound(display_of_.begin(), display_of_.end(), position) -
                       display_of_.begin());
}

std::optional<SectionMap::Span> SectionMap::span(std::size_t position) const {
    ensure();
    if (position >= rows_.size() || rows_[position].kind != DisplayRow::Kind::Row)
        return std::nullopt;
    std::size_t index = rows_[position].value;
    // Cannot underflow: as many data rows as index come before this one, so position is at least
    // index.
    std::size_t offset = position - index;
    if (headers_.empty())
        return Span{display_of_.front(), display_of_.back(), offset};
    auto after = std::upper_bound(headers_.begin(), headers_.end(), position,
                                  [](std::size_t p, const auto &h) { return p < h.first; });
    if (after == headers_.begin())
        return std::nullopt;
    std::size_t first = std::prev(after)->first + 1;
    // The next header directly follows this section's last data row. The last section ends at the
    // last data row, not at the end of rows_, as a footer or bottom inset may follow. With headers
    // at 1, 4 and 6, position 3 gives first 2 and last 3.
    std::size_t last = after == headers_.end() ? display_of_.back() : after->first - 1;
    return Span{first, last, offset};
}

SharedSectionMap register_sections(zox_spec::NodeId node, SharedDriver driver) {
    auto map = std::make_shared<SectionMap>(std::move(driver));
    auto &maps = tls().list.section_maps;
    std::erase_if(maps, [](const auto &entry) { return entry.second.expired(); });
    // The entry does not own the map: the returned pointer must be held to keep it alive.
    // Registering a node again replaces its entry.
    maps[node.value] = map;
    return map;
}

SharedSectionMap section_map(zox_spec::NodeId node) {
    if (tls_gone())
        return nullptr;
    auto &maps = tls().list.section_maps;
    auto found = maps.find(node.value);
    return found == maps.end() ? nullptr : found->second.lock();
}

} // namespace zox_core::list
