#pragma once
// Forward declarations of the core's main types, for headers that only name them.

namespace zox_core {

struct RNode;
class TreeOps;
class Tree;
class BuildCx;
class AnyPiece;
struct NodeData;
struct NodeProbe;

namespace layout {
class Layout;
class LayoutOps;
struct LayoutHints;
struct NodeLayout;
} // namespace layout

} // namespace zox_core
