#pragma once
// The accessibility description a piece configures: constant properties, and
// reactive texts and flags that stay bound after the build.
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_spec/a11y/a11y_props.h"

#include <optional>
#include <string>
#include <vector>

namespace zox_pieces {

class A11yBuilder {
public:
    enum class Flag : std::uint8_t { Selected, Expanded };
    enum class Text : std::uint8_t { Label, Help, Value };

    struct DynamicFlag {
        Reactive<bool> source;
        Flag flag;
    };
    struct DynamicText {
        TextSource source;
        Text text;
    };
    // The constant properties (dynamic ones at their current value) and what stays bound.
    struct Split {
        zox_spec::A11yProps props;
        std::vector<DynamicFlag> flags;
        std::vector<DynamicText> texts;
    };

    A11yBuilder() = default;
    // Only the hidden flag: the backend removes the element and its children
    // from the accessibility tree.
    static A11yBuilder hidden();

    A11yBuilder role(zox_spec::Role role) &&;
    A11yBuilder label(TextSource text) &&;
    A11yBuilder help(TextSource text) &&;
    A11yBuilder value(TextSource text) &&;
    A11yBuilder identifier(std::string id) &&;
    A11yBuilder selected(Reactive<bool> flag) &&;
    A11yBuilder expanded(Reactive<bool> flag) &&;

    // Field by field: selected, expanded, label, help, value. Dynamic fields are
    // read untracked into the constant properties and listed.
    Split split() const;

    // Properties with only that one field present, for a patch merged into a node's.
    static zox_spec::A11yProps flag_patch(Flag flag, bool value);
    static zox_spec::A11yProps text_patch(Text text, std::string value);

private:
    zox_spec::A11yProps base_;
    std::optional<Reactive<bool>> selected_;
    std::optional<Reactive<bool>> expanded_;
    std::optional<TextSource> label_;
    std::optional<TextSource> help_;
    std::optional<TextSource> value_;
};

} // namespace zox_pieces
