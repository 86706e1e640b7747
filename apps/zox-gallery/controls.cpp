#include "controls.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include "zox_reactive/effect.h"

#include <algorithm>
#include <any>
#include <memory>
#include <optional>

namespace zox_gallery {

using zox_core::RNode;
using zox_spec::Event;

namespace {

template <class Patch> void patch(RNode node, Patch p) {
    zox_core::with_tree([&](zox_core::TreeOps &t) {
        if (t.node_exists(node))
            t.patch(node, std::any(std::move(p)), false);
    });
}

// Keeps the node showing the signal. A value the control itself reported goes
// back to it too, so the tree's record of the control stays current; the
// backend leaves a widget alone that shows it already.
template <class T, class Apply> void follow(zox_reactive::Signal<T> signal, Apply apply) {
    zox_reactive::bind_seeded(
        signal.get_untracked(), [signal] { return signal.get(); }, [apply](const T &next) { apply(next); });
}

bool is_key(const Event &e, std::string_view name) {
    const auto *key = e.get_if<Event::Key>();
    return key && key->key.phase == zox_spec::KeyPhase::Down &&
           key->key.key == zox_spec::Key::from_name(name);
}

} // namespace

RNode with_id(RNode node, std::string_view id) {
    zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
    return node;
}

RNode Switch::build(zox_core::BuildCx cx) && {
    zox_spec::ToggleProps props;
    props.on = on_.get_untracked();
    props.checkbox = check_box_;
    RNode node = cx.leaf("zox.toggle", props);
    cx.on(node, [on = on_](const Event &e) {
        if (const auto *t = e.get_if<Event::Toggle>()) {
            on.set(t->on);
        }
    });
    follow(on_, [node](bool v) { patch(node, zox_spec::TogglePatch{zox_spec::TogglePatch::On{v}}); });
    return node;
}

RNode TextField::build(zox_core::BuildCx cx) && {
    zox_spec::TextFieldProps props;
    props.text = text_.get_untracked();
    props.placeholder = placeholder_;
    RNode node = cx.leaf("zox.text_field", props);
    cx.on(node, [text = text_, submit = submit_](const Event &e) {
        if (const auto *input = e.get_if<Event::Input>()) {
            text.set(input->text);
        } else if (e.is<Event::Submit>() || is_key(e, "Enter")) {
            if (submit)
                submit();
        } else if (is_key(e, "Escape")) {
            text.set(std::string());
        }
    });
    follow(text_, [node](const std::string &v) {
        patch(node, zox_spec::TextFieldPatch{zox_spec::TextFieldPatch::Text{v}});
    });
    return node;
}

RNode Choice::build(zox_core::BuildCx cx) && {
    zox_spec::PickerProps props;
    props.items = items_;
    props.selected = selected_.get_untracked();
    props.style = segmented_ ? 2 : 0;
    RNode node = cx.leaf("zox.picker", props);
    const std::size_t count = items_.size();
    cx.on(node, [selected = selected_, count](const Event &e) {
        if (const auto *s = e.get_if<Event::Select>()) {
            if (s->index < 0 || std::size_t(s->index) >= count)
                return;
            selected.set(std::size_t(s->index));
        } else if (count > 0 && (is_key(e, "ArrowDown") || is_key(e, "ArrowRight"))) {
            selected.set(std::min(selected.get_untracked() + 1, count - 1));
        } else if (is_key(e, "ArrowUp") || is_key(e, "ArrowLeft")) {
            std::size_t at = selected.get_untracked();
            selected.set(at == 0 ? 0 : at - 1);
        }
    });
    follow(selected_,
           [node](std::size_t v) { patch(node, zox_spec::PickerPatch{zox_spec::PickerPatch::Selected{v}}); });
    return node;
}

RNode Slider::build(zox_core::BuildCx cx) && {
    zox_spec::SliderProps props;
    props.minimum = minimum_;
    props.maximum = maximum_;
    props.value = std::clamp(value_.get_untracked(), minimum_, maximum_);
    RNode node = cx.leaf("zox.slider", props);
    cx.on(node, [value = value_, lo = minimum_, hi = maximum_](const Event &e) {
        std::optional<double> v;
        if (const auto *c = e.get_if<Event::ValueChanging>())
            v = c->value;
        else if (const auto *c = e.get_if<Event::ValueCommitted>())
            v = c->value;
        if (!v)
            return;
        double held = std::clamp(*v, lo, hi);
        value.set(held);
    });
    follow(value_, [node, lo = minimum_, hi = maximum_](double v) {
        patch(node, zox_spec::SliderPatch{zox_spec::SliderPatch::Value{std::clamp(v, lo, hi)}});
    });
    return node;
}

} // namespace zox_gallery
