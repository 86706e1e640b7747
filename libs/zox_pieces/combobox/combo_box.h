#pragma once
// ComboBox: an editable text field with suggestions, realised by the toolkit
// as a "zox.piece.combobox" node. Text the field itself reported is not sent
// back to it.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_spec/support/cap.h"

#include "zox_reactive/signal.h"

#include <optional>
#include <string>
#include <vector>

namespace zox_pieces {

class ComboBox : public Decoratable<ComboBox> {
public:
    ComboBox(Reactive<std::vector<std::string>> items, zox_reactive::Signal<std::string> text)
        : items_(std::move(items)), text_(text) {}
    ComboBox placeholder(TextSource placeholder) &&;
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    Reactive<std::vector<std::string>> items_;
    zox_reactive::Signal<std::string> text_;
    std::optional<TextSource> placeholder_;
};

namespace combobox {
// As the toolkit answers.
zox_spec::Support support();
// A capability the library composes where the toolkit has none: unsupported counts as composed.
zox_spec::Support composed_unless_native(zox_spec::Cap cap);
} // namespace combobox

} // namespace zox_pieces
