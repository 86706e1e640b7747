// The accessibility description and its wrapper: constant properties applied
// once to the element target, reactive texts and flags bound one field each.
#include "zox_pieces/decorators/a11y_builder.h"
#include "zox_pieces/decorators/ops.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"

namespace zox_pieces {

using namespace zox_core;

// Starts from an empty description, so anything configured on another builder is not carried over;
// a11y_hidden() returns this and ignores the builder it is given.
A11yBuilder A11yBuilder::hidden() {
    A11yBuilder b;
    b.base_.hidden = true;
    return b;
}

// Like the setters below, this consumes the builder and moves it into the result, so a chain has
// to go on from the returned value. Setting the same field twice keeps the last value.
A11yBuilder A11yBuilder::role(zox_spec::Role role) && {
    base_.role = role;
    return std::move(*this);
}
A11yBuilder A11yBuilder::label(TextSource text) && {
    label_ = std::move(text);
    return std::move(*this);
}
A11yBuilder A11yBuilder::help(TextSource text) && {
    help_ = std::move(text);
    return std::move(*this);
}
A11yBuilder A11yBuilder::value(TextSource text) && {
    value_ = std::move(text);
    return std::move(*this);
}
A11yBuilder A11yBuilder::identifier(std::string id) && {
    base_.identifier = std::move(id);
    return std::move(*this);
}
A11yBuilder A11yBuilder::selected(Reactive<bool> flag) && {
    selected_ = std::move(flag);
    return std::move(*this);
}
A11yBuilder A11yBuilder::expanded(Reactive<bool> flag) && {
    expanded_ = std::move(flag);
    return std::move(*this);
}

namespace {
// Answers a reference into props, so the same mapping serves for writing a field and for reading a
// seed back; props must outlive its use.
std::optional<bool> &flag_field(zox_spec::A11yProps &props, A11yBuilder::Flag flag) {
    return flag == A11yBuilder::Flag::Selected ? props.selected : props.expanded;
}
// Help lands in the field called hint. Value leaves the switch and shares the final return, which
// gives every path a result.
std::optional<std::string> &text_field(zox_spec::A11yProps &props, A11yBuilder::Text text) {
    switch (text) {
    case A11yBuilder::Text::Label:
        return props.label;
    case A11yBuilder::Text::Help:
        return props.hint;
    case A11yBuilder::Text::Value:
        break;
    }
    return props.value;
}
} // namespace

// Works on copies and leaves the builder as it was. A field that was not configured stays nullopt
// in the properties and is not listed as dynamic.
A11yBuilder::Split A11yBuilder::split() const {
    Split out{base_, {}, {}};
    auto flag = [&](const std::optional<Reactive<bool>> &source, Flag which) {
        if (!source)
            return;
        // An untracked read keeps a computation that happens to run this build from subscribing to
        // the flag; later changes arrive through the binding made in op_a11y.
        flag_field(out.props, which) = source->get_untracked();
        if (source->is_dynamic())
            out.flags.push_back({*source, which});
    };
    auto text = [&](const std::optional<TextSource> &source, Text which) {
        if (!source)
            return;
        text_field(out.props, which) = source->initial();
        if (!source->is_static())
            out.texts.push_back({*source, which});
    };
    flag(selected_, Flag::Selected);
    flag(expanded_, Flag::Expanded);
    text(label_, Text::Label);
    text(help_, Text::Help);
    text(value_, Text::Value);
    return out;
}

// For example, flag_patch(Flag::Expanded, false) gives expanded = false and leaves selected, the
// texts and the role unset, so false is a real value here and not the same as absent.
zox_spec::A11yProps A11yBuilder::flag_patch(Flag flag, bool value) {
    zox_spec::A11yProps props;
    flag_field(props, flag) = value;
    return props;
}

zox_spec::A11yProps A11yBuilder::text_patch(Text text, std::string value) {
    zox_spec::A11yProps props;
    text_field(props, text) = std::move(value);
    return props;
}

// Nothing runs until the innermost lambda is called with a context: configure and inner are moved
// from stage to stage and used for one build.
Wrap op_a11y(std::function<A11yBuilder(A11yBuilder)> configure) {
    return [configure = std::move(configure)](Builder inner) mutable -> Builder {
        return [configure = std::move(configure), inner = std::move(inner)](BuildCx cx) mutable {
            RNode node = inner(cx);
            // The properties go to the element target, which may differ from the node inner built;
            // the node itself is still what is returned, so outer wraps enclose it.
            RNode target = with_tree([&](TreeOps &tree) { return tree.element_target(node); });
            A11yBuilder::Split split = configure(A11yBuilder()).split();
            // The complete set goes in before any binding exists, so the one-field patches below
            // follow it.
            with_tree([&](TreeOps &tree) { tree.set_a11y(target, split.props); });
            // The closures copy the source and the field tag because split is a local that is gone
            // once the build returns, while the bindings stay.
            for (A11yBuilder::DynamicFlag &f : split.flags) {
                // The dereference relies on split(), which fills the field before it lists the
                // flag as dynamic. The seed is therefore the value just applied to the target.
                bool seed = *flag_field(split.props, f.flag);
                zox_reactive::bind_seeded(
                    seed, [source = f.source] { return source.get(); },
                    [target, which = f.flag](const bool &value) {
                        with_tree([&](TreeOps &tree) {
                            tree.set_a11y(target, A11yBuilder::flag_patch(which, value));
                        });
                    });
            }
            for (A11yBuilder::DynamicText &t : split.texts)
                t.source.bind_to(target, [which = t.text](RNode n, std::string text) {
                    with_tree([&](TreeOps &tree) {
                        tree.set_a11y(n, A11yBuilder::text_patch(which, std::move(text)));
                    });
                });
            return node;
        };
    };
}

} // namespace zox_pieces
