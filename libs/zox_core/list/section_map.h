#pragma once
// The display rows of a list: the data rows interleaved with section headers and
// framed by up to five supplement rows, solved lazily and cached per list, with
// the lookups between data indices and display positions.
#include "zox_core/list/list_driver.h"

#include "zox_spec/value/node_id.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zox_core::list {

struct DisplayRow {
    enum class Kind : std::uint8_t { Header, Row, Supplement };
    Kind kind = Kind::Row;
    // Header: the first data index of its section; Row: the data index;
    // Supplement: the supplement kind (0 to 4).
    std::size_t value = 0;

    static constexpr DisplayRow header(std::size_t first) { return {Kind::Header, first}; }
    static constexpr DisplayRow row(std::size_t index) { return {Kind::Row, index}; }
    static constexpr DisplayRow supplement(CellKind kind) { return {Kind::Supplement, std::size_t(kind)}; }
    friend bool operator==(const DisplayRow &, const DisplayRow &) = default;
};

// One flag per supplement kind, in kind order.
using SupplementFlags = std::array<bool, kSupplementKinds>;
SupplementFlags supplement_flags(const ListSupplements &supplements);

// The identity of a section header: a key seen again in a later run of the same
// solve gives a different token.
std::uint64_t section_token(std::uint64_t key, std::uint64_t earlier_sections_with_key);
std::uint64_t supplement_identity(CellKind kind);

struct DisplayLayout {
    std::vector<DisplayRow> rows;
    std::vector<std::size_t> display_of;                        // per data index
    std::vector<std::pair<std::size_t, std::uint64_t>> headers; // (position, token), ascending

    // The section key callback is called once per data row, in index order.
    static DisplayLayout solve(std::size_t count,
                               const std::function<std::uint64_t(std::size_t)> *section_key,
                               const SupplementFlags &flags);
    // One identity per display row, the ones the list source answers.
    std::vector<std::uint64_t> tokens(const std::function<std::uint64_t(std::size_t)> &key) const;
};

class SectionMap {
public:
    explicit SectionMap(SharedDriver driver);

    // Re-solves when the row count changed or the map was marked stale.
    void ensure() const;
    void mark_stale() const { stale_ = true; }
    bool stale() const { return stale_; }

    std::size_t len() const;
    std::optional<DisplayRow> row(std::size_t position) const;
    std::optional<std::size_t> display_of(std::size_t index) const;
    // Where data rows begin (on an empty list, where they would).
    std::size_t lead() const;
    std::optional<std::size_t> supplement_row(CellKind kind) const;
    std::optional<std::uint64_t> header_token_at(std::size_t position) const;
    // The number of data rows whose display position is below the position.
    std::size_t rows_before(std::size_t position) const;

    struct Span {
        std::size_t first = 0; // display positions of its section's first and last data rows
        std::size_t last = 0;
        std::size_t offset = 0; // display position minus data index
        friend bool operator==(const Span &, const Span &) = default;
    };
    // For a data row only.
    std::optional<Span> span(std::size_t position) const;

    const SharedDriver &driver() const { return driver_; }

private:
    SharedDriver driver_;
    mutable std::vector<DisplayRow> rows_;
    mutable std::vector<std::size_t> display_of_;
    mutable std::vector<std::pair<std::size_t, std::uint64_t>> headers_;
    mutable bool stale_ = true;
};

using SharedSectionMap = std::shared_ptr<SectionMap>;

// Records the new map for the node (sweeping entries of maps that are gone).
SharedSectionMap register_sections(zox_spec::NodeId node, SharedDriver driver);
// The node's map while one is registered and alive.
SharedSectionMap section_map(zox_spec::NodeId node);

} // namespace zox_core::list
