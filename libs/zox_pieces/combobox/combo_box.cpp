/*
 * Builds the combobox node from starting values and then keeps it in step with its sources through
 * patches. Items flow one way, from the source to the field; text flows both ways, between the
 * signal and the node's events. The event handler and the text binding share one heap-held slot,
 * where the handler leaves the text it is about to write so that the binding can recognise it.
 */
#include "zox_pieces/combobox/combo_box.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"

#include "zox_reactive/effect.h"

#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ComboPatch;
using zox_spec::Event;

ComboBox ComboBox::placeholder(TextSource placeholder) && {
    placeholder_ = std::move(placeholder);
    return std::move(*this);
}

namespace {
void patch_combo(RNode node, ComboPatch patch, bool relayout) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), relayout); });
}
} // namespace

RNode ComboBox::build(BuildCx cx) && {
    std::vector<std::string> items = items_.get_untracked();
    std::string text = text_.get_untracked();
    std::string placeholder = placeholder_ ? placeholder_->initial() : std::string();
    RNode node = cx.leaf("zox.piece.combobox", zox_spec::ComboProps{items, text, placeholder});
    // The last text the field reported, so it is not echoed back.
    auto echo = std::make_shared<std::optional<std::string>>();
    // A fixed list was already given to the node in its props, so only a dynamic one needs a
    // binding.
    if (items_.is_dynamic())
        zox_reactive::bind_seeded(
            std::move(items), [source = items_] { return source.get(); },
            [node](const std::vector<std::string> &list) {
                patch_combo(node, {ComboPatch::Items{list}}, true);
            });
    zox_reactive::bind_seeded(
        std::move(text), [signal = text_] { return signal.get(); },
        [node, echo](const std::string &next) {
            // Typing "ab" puts "ab" in the slot and then in the signal; the binding finds them
            // equal, empties the slot and sends nothing. Sending it would patch a field the user
            // is still typing in.
            if (*echo && **echo == next) {
                echo->reset();
                return;
            }
            patch_combo(node, {ComboPatch::Text{next}}, false);
        });
    cx.on(node, [items = items_, signal = text_, echo](const Event &e) {
        if (const auto *select = e.get_if<Event::Select>()) {
            // Must come before the cast, which would turn -1 into a huge unsigned index.
            if (select->index < 0)
                return;
            std::vector<std::string> now = items.get_untracked();
            auto i = static_cast<std::size_t>(select->index);
            // The list is read when the event arrives and may have shrunk since the field showed
            // it: with 3 items, 0 to 2 are taken and 3 is ignored.
            if (i < now.size())
                signal.set(now[i]);
        } else if (const auto *input = e.get_if<Event::Input>()) {
            *echo = input->text;
            // The slot is filled before this write, because the binding it wakes compares against
            // it.
            signal.set(input->text);
        }
    });
    return node;
}

zox_spec::Support combobox::support() {
    return capability(zox_spec::cap_ordinal(zox_spec::Cap::ComboBox));
}

zox_spec::Support combobox::composed_unless_native(zox_spec::Cap cap) {
    zox_spec::Support s = capability(zox_spec::cap_ordinal(cap));
    return s == zox_spec::Support::Unsupported ? zox_spec::Support::Composed : s;
}

} // namespace zox_pieces
