#pragma once
// Recovery of a node's typed properties from the type-erased value the core
// passes with `realize`. A mismatch between kind and props type is reported
// once per kind and the backend falls back to a placeholder view.
#include "zox_spec/services/placeholder/placeholder.h"

#include <any>
#include <string_view>

namespace zox_spec {

template <class T> const T *props_of(std::string_view kind, std::string_view backend, const std::any &props) {
    if (const T *typed = std::any_cast<T>(&props))
        return typed;
    placeholder::report(kind, backend);
    return nullptr;
}

} // namespace zox_spec
