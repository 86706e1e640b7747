// A window of the widget library's pieces over the real GTK backend, for the
// accessibility test to read over AT-SPI: plain and relabelled buttons, a
// labelled text field and switch, a menu button and a list of rows.
#include "zox/launch/launch.h"

#include "zox_pieces/containers/containers.h"
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/button.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/menus/menu_button.h"
#include "zox_pieces/structure/list_item.h"

#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_source.h"

#include "zox_spec/props/node_props.h"

#include "zox_reactive/scope.h"

#include <array>
#include <memory>
#include <string>

namespace {

namespace p = zox_pieces;
using zox_core::BuildCx;
using zox_core::RNode;

constexpr std::array<const char *, 3> kRows = {"Harbour charts", "Tide tables", "Lighthouse log"};

RNode text_field(BuildCx cx) {
    zox_spec::TextFieldProps props;
    props.placeholder = "Search";
    return cx.leaf("zox.text_field", props);
}

RNode switch_leaf(BuildCx cx) {
    return cx.leaf("zox.toggle", zox_spec::ToggleProps{});
}

RNode rows(BuildCx cx) {
    zox_spec::ListProps props;
    RNode list = cx.native("zox.list", props, zox_core::layout::LeafLayout::shared(), {}, false);
    zox_core::list::ListDriver d;
    d.count = [] { return kRows.size(); };
    d.build = [](std::size_t index, RNode host) {
        zox_reactive::Scope scope = zox_reactive::Scope::child();
        scope.enter([&] {
            p::ListItem item = p::ListItem(kRows.at(index)).subtitle("Chart room");
            if (index + 1 < kRows.size())
                std::move(item).build(BuildCx(host));
            else
                std::move(item)
                    .a11y([](p::A11yBuilder a) { return std::move(a).label("Lighthouse log, 3 entries"); })
                    .build(BuildCx(host));
        });
        return zox_core::list::BuiltRow{
            scope, std::make_shared<const std::function<void(std::size_t)>>([](std::size_t) {})};
    };
    zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
    return list;
}

zox_core::AnyPiece root() {
    return zox_core::PieceFn([](BuildCx cx) {
        return p::column(p::label("Chart room").a11y([](p::A11yBuilder a) {
                   return std::move(a).role(zox_spec::Role::heading(1));
               }),
                         p::button("Save"), p::button("\u2715").a11y([](p::A11yBuilder a) {
                             return std::move(a).label("Close the panel").help("Hides the chart panel");
                         }),
                         p::decorate(zox_core::PieceFn(text_field)).a11y([](p::A11yBuilder a) {
                             return std::move(a).label("Search the charts");
                         }),
                         p::decorate(zox_core::PieceFn(switch_leaf)).a11y([](p::A11yBuilder a) {
                             return std::move(a).label("Show depths");
                         }),
                         p::menu_button("Actions",
                                        std::vector<p::MenuEntry>{
                                            p::MenuEntry::make("Print chart").action([] {}),
                                            p::MenuEntry::make("Export chart").action([] {}),
                                        }),
                         p::decorate(zox_core::PieceFn(rows))
                             .frame(std::nullopt, zox_pieces::Reactive<double>(160.0)))
            .spacing(8)
            .padding()
            .build(cx);
    });
}

} // namespace

int main() {
    zox::LaunchOptions options;
    options.window.title = "Pieces Accessibility";
    options.window.width = 480;
    options.window.height = 560;
    return zox::launch<root>(std::move(options));
}
