#pragma once
// A node's accessibility properties and how later ones merge into earlier ones.
#include "zox_spec/a11y/role.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_spec {

struct A11yProps {
    std::optional<std::string> label;
    std::optional<std::string> hint;
    std::optional<std::string> value;
    std::optional<std::string> identifier;
    Role role; // None: the kind's default applies
    bool hidden = false;
    bool split = false;
    std::optional<bool> selected;
    std::optional<bool> expanded;

    // Present fields of `other` win; the flags accumulate; a None role changes nothing.
    void merge(const A11yProps &other);

    Role resolved_role(std::string_view kind) const;

    friend bool operator==(const A11yProps &, const A11yProps &) = default;
};

} // namespace zox_spec
