#pragma once
// What a list's data keeper needs of the native list: its shown rows, their
// selection, the cells bound now and the scroll position. The GTK list is one
// surface; the tests use a small recording one.
#include "zox_toolkit_appkit/lists/row_geometry.h"

#include "zox_spec/toolkit/native_view.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zox_toolkit_appkit::lists {

struct ScrollState {
    double y = 0;
    double page = 0;
    double upper = 0;
};

class ListSurface {
public:
    virtual ~ListSurface() = default;

    virtual std::size_t rows() = 0;
    // One announcement each; reset shows `rows` fresh rows (every cell rebinds).
    virtual void reset(std::size_t rows) = 0;
    virtual void insert(std::size_t at) = 0;
    virtual void remove(std::size_t at) = 0;
    // `removed` rows from `at` on give way to `added` fresh ones, in one
    // announcement: the list takes it as rows replaced in place.
    virtual void replace(std::size_t at, std::size_t removed, std::size_t added) {
        for (std::size_t i = 0; i < removed; ++i)
            remove(at);
        for (std::size_t i = 0; i < added; ++i)
            insert(at);
    }
    virtual void move(std::size_t from, std::size_t to) = 0;

    virtual std::vector<std::size_t> selected() = 0;
    // Reports nothing.
    virtual void select(const std::vector<std::size_t> &rows) = 0;

    // In row order.
    virtual std::vector<std::pair<std::size_t, zox_spec::NativeView>> bound_cells() = 0;
    virtual std::optional<std::size_t> cell_row(zox_spec::NativeView cell) = 0;
    virtual void set_cell_height(zox_spec::NativeView cell, double height) = 0;
    virtual double cell_height(zox_spec::NativeView cell) = 0;
    virtual void set_cell_selectable(zox_spec::NativeView cell, bool selectable) = 0;
    // Whether the separator below the cell's row is drawn (in lists with separators).
    virtual void set_cell_line_below(zox_spec::NativeView cell, bool line) = 0;
    // A bound cell whose row was replaced in place shows the row now there:
    // the list binds it again as it binds a cell it shows for a row.
    virtual void bind_again(zox_spec::NativeView cell) = 0;

    // The host of the floating section header (lists whose headers float), else null.
    virtual zox_spec::NativeView floating_cell() { return zox_spec::NativeView{}; }
    // Shows it at `offset` from the viewport's top, `height` high, or hides it.
    virtual void show_floating(bool, double, double) {}

    virtual ScrollState scroll() = 0;
    virtual void scroll_to(double y) = 0;
    // Moves there over a short animation, then calls `done` (not when stopped first).
    virtual void glide_to(double y, std::function<void()> done) {
        scroll_to(y);
        if (done)
            done();
    }
    virtual void stop_glide() {}
    // The spans of the bound rows, in row order.
    virtual std::vector<std::pair<std::size_t, RowSpan>> bound_spans() = 0;
};

} // namespace zox_toolkit_appkit::lists
