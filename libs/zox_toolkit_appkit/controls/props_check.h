/*
 * Recovers a renderer's typed props from std::any, which matches the exact type only, and panics
 * with the expected name otherwise.
 */
#pragma once
#include "zox_process/core/panic.h"

#include <any>
#include <string>

namespace zox_toolkit_appkit::controls {

template <class T> const T &props_or_stop(const std::any &props, const char *name) {
    const T *typed = std::any_cast<T>(&props);
    if (!typed)
        zox_process::panic(std::string("zox renderer: props are not ") + name);
    return *typed;
}

} // namespace zox_toolkit_appkit::controls
