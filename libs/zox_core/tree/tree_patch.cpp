// The property patch path and the automation probe it keeps up to date.
#include "zox_core/tree/tree.h"

#include "zox_core/tree/enabled_patch.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

namespace zox_core {

using namespace zox_spec;

namespace {
// Merges several lambdas into one overload set for std::visit. A plain lambda for an alternative
// wins over a generic `const auto &` one, which then catches the rest.
template <class... Fs> struct Visit : Fs... { using Fs::operator()...; };
// Lets Visit{...} deduce the lambda types from its arguments.
template <class... Fs> Visit(Fs...) -> Visit<Fs...>;

// Keeps selected, number and value in step. With options A, B, C, index 2 gives 2, 2.0 and "C"; no
// index gives -1, -1.0 and "A", the first option. An index past the end gives empty text. The
// options must be set before the call, since the text is read from them.
void picker_selected(NodeProbe &p, std::optional<std::size_t> index) {
    p.selected = index ? std::int64_t(*index) : -1;
    p.number = double(p.selected);
    std::size_t i = p.selected < 0 ? 0 : std::size_t(p.selected);
    p.value = i < p.options.size() ? p.options[i] : std::string();
}
} // namespace

// A control's probe starts from its props, so automation reads the state it was built with.
void Tree::seed_probe(NodeData &data, const std::any &props) {
    NodeProbe &p = data.probe;
    // The pointer form of any_cast yields null on a mismatch instead of throwing, so the types are
    // tried in turn. Props of another type leave the probe at its defaults.
    if (const auto *label = std::any_cast<LabelProps>(&props)) {
        p.value = label->text;
        p.label = LabelDetail{label->text, label->runs};
    } else if (const auto *button = std::any_cast<ButtonProps>(&props)) {
        p.value = button->title;
        p.enabled = button->enabled;
        p.state = button->selected;
    } else if (const auto *progress = std::any_cast<ProgressProps>(&props)) {
        // An indeterminate bar reads as 0.0 with state true, whatever fraction it was given.
        p.number = progress->indeterminate ? 0.0 : progress->fraction;
        p.state = progress->indeterminate;
    } else if (const auto *toggle = std::any_cast<ToggleProps>(&props)) {
        p.state = toggle->on;
        p.enabled = toggle->enabled;
    } else if (const auto *slider = std::any_cast<SliderProps>(&props)) {
        p.number = slider->value;
        p.enabled = slider->enabled;
    } else if (const auto *picker = std::any_cast<PickerProps>(&props)) {
        // Options go in first, because picker_selected looks the text up in them.
        p.options = picker->items;
        p.enabled = picker->enabled;
        picker_selected(p, picker->selected);
    } else if (const auto *field = std::any_cast<TextFieldProps>(&props)) {
        p.value = field->text;
        p.enabled = field->enabled;
    } else if (const auto *area = std::any_cast<TextAreaProps>(&props)) {
        p.value = area->text;
        p.enabled = area->enabled;
    }
}

// Applies a patch to the probe with the same meanings seed_probe uses. It sees the caller's patch
// and not the one patch() may substitute, so probe.enabled keeps the control's own setting even
// inside a disabled subtree.
void Tree::refresh_probe(NodeData &data, const std::any &patch) {
    NodeProbe &p = data.probe;
    if (const auto *label = std::any_cast<LabelPatch>(&patch)) {
        if (const auto *text = std::get_if<LabelPatch::Text>(&label->change)) {
            p.value = text->text;
            p.label = LabelDetail{text->text, text->runs};
        }
    } else if (const auto *button = std::any_cast<ButtonPatch>(&patch)) {
        // The generic lambda at the end lets changes the probe does not track pass without effect.
        std::visit(Visit{[&](const ButtonPatch::Title &t) { p.value = t.title; },
                         [&](const ButtonPatch::Enabled &e) { p.enabled = e.enabled; },
                         [&](const ButtonPatch::Selected &s) { p.state = s.selected; }, [](const auto &) {}},
                   button->change);
    } else if (const auto *toggle = std::any_cast<TogglePatch>(&patch)) {
        // There is no catch-all here, so a new alternative in this patch fails to compile until it
        // is handled. The slider, picker and progress visits work the same way.
        std::visit(Visit{[&](const TogglePatch::On &o) { p.state = o.on; },
                         [&](const TogglePatch::Enabled &e) { p.enabled = e.enabled; }},
                   toggle->change);
    } else if (const auto *slider = std::any_cast<SliderPatch>(&patch)) {
        std::visit(Visit{[&](const SliderPatch::Value &v) { p.number = v.value; },
                         [&](const SliderPatch::Enabled &e) { p.enabled = e.enabled; }},
                   slider->change);
    } else if (const auto *picker = std::any_cast<PickerPatch>(&patch)) {
        std::visit(Visit{[&](const PickerPatch::Items &items) {
                             p.options = items.items;
                             // The old index is applied to the new items. Index 1 over X, Y reads
                             // "Y"; index 2 over the same items stays 2 with empty text.
                             picker_selected(p, p.selected < 0 ? std::nullopt
                                                               : std::optional<std::size_t>(p.selected));
                         },
                         [&](const PickerPatch::Selected &s) { picker_selected(p, s.index); },
                         [&](const PickerPatch::Enabled &e) { p.enabled = e.enabled; }},
                   picker->change);
    } else if (const auto *field = std::any_cast<TextFieldPatch>(&patch)) {
        std::visit(Visit{[&](const TextFieldPatch::Text &t) { p.value = t.text; },
                         [&](const TextFieldPatch::Enabled &e) { p.enabled = e.enabled; },
                         [](const auto &) {}},
                   field->change);
    } else if (const auto *area = std::any_cast<TextAreaPatch>(&patch)) {
        if (const auto *t = std::get_if<TextAreaPatch::Text>(&area->change))
            p.value = t->text;
    } else if (const auto *progress = std::any_cast<ProgressPatch>(&patch)) {
        // While the bar is indeterminate a new fraction is not recorded: 0.4 arriving with state
        // true leaves number at 0.0.
        std::visit(Visit{[&](const ProgressPatch::Fraction &f) { p.number = p.state ? 0.0 : f.fraction; },
                         [&](const ProgressPatch::Indeterminate &i) {
                             p.state = i.indeterminate;
                             if (i.indeterminate)
                                 p.number = 0.0;
                         }},
                   progress->change);
    }
}

// Sends a property change to the probe, then to the native view, then to layout. The probe is
// refreshed and layout marked even for a node without a view.
void Tree::patch(RNode node, std::any patch, bool relayout) {
    NodeData *n = nodes_.get(node);
    if (n)
        refresh_probe(*n, patch);
    if (n && n->view) {
        std::optional<AnimSpec> anim = resolve_anim(node);
        // Points at the caller's patch or at kept_disabled, which therefore has to live until the
        // update below.
        const std::any *sent = &patch;
        std::optional<std::any> kept_disabled;
        // The probe already holds the wanted value. If a binding enables a control under a
        // disabled ancestor, the probe says true while the view is sent false; once the ancestor
        // is enabled, sync_enabled_controls sends true.
        if (is_enable_patch(patch) && subtree_disabled(node)) {
            // A control enabled by its own binding stays disabled inside a disabled subtree.
            kept_disabled = enabled_patch(n->kind, false);
            if (kept_disabled)
                sent = &*kept_disabled;
        }
        // View and kind are copied, because update may reach back into the tree and n may not
        // survive that.
        NativeView view = *n->view;
        std::string_view kind = n->kind;
        toolkit_.update(view, kind, *sent, anim);
        n = nodes_.get(node);
        if (!n)
            zox_process::panic("node removed while it was patched");
        // A button gets its tooltip again after each patch if one was ever set; a cleared one goes
        // out as empty text.
        if (kind == "zox.button" && n->tooltip_set)
            toolkit_.set_tooltip(view, n->tooltip.value_or(""));
    }
    // mark_needs_measure sets the layout flag even for a missing node, so the check avoids a
    // needless pass.
    if (relayout && nodes_.contains(node))
        mark_needs_measure(node);
}

} // namespace zox_core
