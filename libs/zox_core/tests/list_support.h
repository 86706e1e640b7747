/*
 * Lets a test edit plain row data and watch what a list does about it. An installed driver reads
 * the shared rows at call time, so a test changes `rows` first and then asks the list to
 * synchronise, splice or edit. The build callbacks append to a shared log, while other helpers
 * look from the native side: the view's source, the events a node hears and the patches the
 * toolkit received. The build callbacks also capture the fixture itself, so a driver must not
 * build rows after its fixture is gone.
 */
#pragma once
// A list fixture over the recording toolkit: a "zox.list" node under the root,
// a driver over rows the test edits, and a record of what was built, rebound
// and disposed.
#include "tree_support.h"

#include "zox_core/list/list_driver.h"
#include "zox_core/list/list_source.h"

#include "zox_reactive/scope.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zox_core::test {

struct ListRows {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> sections; // empty: no sections
};

struct BuildLog {
    std::vector<std::pair<std::size_t, RNode>> rows; // data index, host
    std::vector<std::size_t> rebinds;                // data indices, in order
    std::vector<list::CellKind> supplements;         // kinds built
    std::vector<zox_reactive::Scope> scopes;         // every content scope
    // Disposed scopes stay in the vector, so its size minus this count is the number disposed.
    std::size_t alive_scopes() const {
        std::size_t n = 0;
        for (const auto &s : scopes)
            n += s.is_alive() ? 1 : 0;
        return n;
    }
};

class ListTest : public testing::TreeTest {
protected:
    std::shared_ptr<ListRows> rows = std::make_shared<ListRows>();
    std::shared_ptr<BuildLog> built = std::make_shared<BuildLog>();

    RNode make_list() {
        return BuildCx(root()).native("zox.list", std::any(), layout::LeafLayout::shared(), {}, false);
    }
    zox_spec::NativeView view_of(RNode node) {
        return *with_tree([&](TreeOps &t) { return t.node_handle_any(node); });
    }
    std::size_t node_count() {
        return with_tree([](TreeOps &t) { return tree_of(t).node_count(); });
    }

    // The label is made inside a new child scope, and that scope goes both into the log and into
    // the returned row, so the test can see when the list ends it.
    list::BuiltRow content(RNode host, std::string text) {
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] { label(host, std::move(text)); });
        built->scopes.push_back(scope);
        auto log = built;
        // A rebind is only recorded; the label keeps its text, so content built as "row 0" still
        // says so after a rebind to 1.
        return list::BuiltRow{scope, std::make_shared<const std::function<void(std::size_t)>>(
                                         [log](std::size_t i) { log->rebinds.push_back(i); })};
    }
    list::SupplementBuilder supplement(list::CellKind kind) {
        return [this, kind](RNode host) {
            built->supplements.push_back(kind);
            return content(host, "supplement");
        };
    }

    // Keys from the rows, content a label per row.
    list::ListDriver driver() {
        list::ListDriver d;
        auto r = rows;
        d.count = [r] { return r->keys.size(); };
        // Rows can shrink while the list still asks about old indices; with three keys, index 3
        // gives 0 instead of reading past the end.
        d.key = [r](std::size_t i) { return i < r->keys.size() ? r->keys[i] : 0; };
        d.build = [this](std::size_t i, RNode host) {
            built->rows.emplace_back(i, host);
            return content(host, "row " + std::to_string(i));
        };
        d.row_height = list::RowHeight{list::RowHeight::Rule::Fixed, 30.0};
        return d;
    }
    void with_sections(list::ListDriver &d) {
        auto r = rows;
        d.sections =
            list::ListSections{[r](std::size_t i) { return i < r->sections.size() ? r->sections[i] : 0; },
                               [this](std::size_t first, RNode host) {
                                   return content(host, "header " + std::to_string(first));
                               }};
    }
    // The driver is taken by value and frozen as const, so later changes to the caller's copy do
    // not reach the list; changes to `rows` do.
    RNode install(list::ListDriver d) {
        RNode list = make_list();
        list::install_list(list, std::make_shared<const list::ListDriver>(std::move(d)));
        return list;
    }
    // Needs an installed list: the lookup result and its list are dereferenced directly.
    zox_spec::ListSource source(RNode list) { return *toolkit().find(view_of(list))->list; }
    zox_spec::NativeView cell() { return zox_spec::NativeView{toolkit().make_cell().raw}; }
    // Every event the node hears from now on.
    std::shared_ptr<std::vector<zox_spec::Event>> hear(RNode node) {
        auto heard = std::make_shared<std::vector<zox_spec::Event>>();
        with_tree([&](TreeOps &t) {
            t.on_event(node, std::make_shared<const std::function<void(const zox_spec::Event &)>>(
                                 [heard](const zox_spec::Event &e) { heard->push_back(e); }));
        });
        return heard;
    }
    // The list patches the toolkit got for the view, in order.
    std::vector<zox_spec::ListPatch> patches(zox_spec::NativeView view) {
        std::vector<zox_spec::ListPatch> out;
        for (const auto &applied : toolkit().find(view)->patches)
            if (const auto *p = std::any_cast<zox_spec::ListPatch>(&applied.patch))
                out.push_back(*p);
        return out;
    }
    // Counts from the start of the view's record, so successive checks in one test see running
    // totals.
    template <class T> std::size_t count_patches(zox_spec::NativeView view) {
        std::size_t n = 0;
        for (const auto &p : patches(view))
            n += std::holds_alternative<T>(p.change) ? 1 : 0;
        return n;
    }
};

} // namespace zox_core::test

namespace zox_spec {
inline void PrintTo(const RowDelta &d, std::ostream *os) {
    // Indexed by the enum's integer value, so the names must keep the enum's order. A move from 4
    // to 2 prints as "move(4 -> 2)".
    const char *names[] = {"insert", "remove", "move"};
    *os << names[int(d.kind)] << "(" << d.at;
    if (d.kind == RowDelta::Kind::Move)
        *os << " -> " << d.to;
    *os << ")";
}
} // namespace zox_spec
