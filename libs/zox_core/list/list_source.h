#pragma once
// The record a native list reads its rows through, built from a list's driver
// and its section map, and the entry point that turns a node into a list.
// The native list may call every callback while a tree access is open: what
// needs the tree then runs right after that access, never dropped.
#include "zox_core/list/list_driver.h"
#include "zox_core/list/section_map.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_source.h"

namespace zox_core::list {

// Called by the tree while it installs a list; the map is null for a list
// whose display rows are its data rows.
zox_spec::ListSource make_source(RNode node, SharedDriver driver, SharedSectionMap map);

// One tree access: the tree keeps the driver, registers sections when needed
// and hands the native list its source.
void install_list(RNode node, SharedDriver driver);

} // namespace zox_core::list
