/*
 * Rewrites Select, Activate and Selection events from display positions to data indices when the
 * node has a live section map; everything else passes through unchanged. A Select or Activate on a
 * header or supplement is swallowed, while a Selection just loses such rows.
 */
#include "zox_core/list/translate.h"

#include "zox_core/list/section_map.h"

namespace zox_core::list {

namespace {
std::optional<std::size_t> data_row(const SectionMap &map, std::uint64_t position) {
    // Keeps the cast below from wrapping where size_t is narrower than 64 bits.
    if (position > SIZE_MAX)
        return std::nullopt;
    std::optional<DisplayRow> row = map.row(std::size_t(position));
    if (!row || row->kind != DisplayRow::Kind::Row)
        return std::nullopt;
    return row->value;
}
} // namespace

std::optional<zox_spec::Event> translate_native_event(zox_spec::NodeId node, zox_spec::Event event) {
    using zox_spec::Event;
    bool listed = event.is<Event::Select>() || event.is<Event::Activate>() || event.is<Event::Selection>();
    if (!listed)
        return event;
    SharedSectionMap map = section_map(node);
    if (!map)
        return event;
    if (const auto *select = event.get_if<Event::Select>()) {
        // A negative index passes as it is; the cast below would turn it into a huge position.
        if (select->index < 0)
            return event;
        std::optional<std::size_t> i = data_row(*map, std::uint64_t(select->index));
        if (!i)
            return std::nullopt;
        return Event(Event::Select{std::int64_t(*i)});
    }
    if (const auto *activate = event.get_if<Event::Activate>()) {
        std::optional<std::size_t> i = data_row(*map, activate->index);
        if (!i)
            return std::nullopt;
        return Event(Event::Activate{std::uint64_t(*i)});
    }
    const auto &selection = *event.get_if<Event::Selection>();
    Event::Selection out;
    // Rows keep their order, and an event whose rows all drop out is still delivered, with an
    // empty list.
    for (std::int64_t r : selection.rows)
        if (r >= 0)
            if (std::optional<std::size_t> i = data_row(*map, std::uint64_t(r)))
                out.rows.push_back(std::int64_t(*i));
    return Event(std::move(out));
}

} // namespace zox_core::list
