#include "zox_spec/font/baseline.h"

#include "zox_spec/a11y/builtin.h"

#include <array>

namespace zox_spec {

bool kind_has_baseline(std::string_view kind) {
    static constexpr std::array<bool, kBuiltinCount> kHasBaseline = [] {
        std::array<bool, kBuiltinCount> t{};
        for (Builtin b : {Builtin::Label, Builtin::Button, Builtin::TextField, Builtin::TextArea,
                          Builtin::Picker, Builtin::Tree, Builtin::ListItem})
            t[static_cast<std::size_t>(b)] = true;
        return t;
    }();
    auto builtin = builtin_from_key(kind);
    return !builtin || kHasBaseline[static_cast<std::size_t>(*builtin)];
}

} // namespace zox_spec
