#pragma once
// Document tab bars: the tab host that keeps one flag in step, and the move of
// a built tab's content under the node being built, without a rebuild.
#include "zox_pieces/sources/reactive.h"

#include "zox_core/build/piece.h"

namespace zox_pieces::tabs {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;

class TabChromeHost {
public:
    TabChromeHost(AnyPiece host, Reactive<bool> flag) : host_(std::move(host)), flag_(std::move(flag)) {}
    TabChromeHost(TabChromeHost &&) = default;
    RNode build(BuildCx cx) &&;

private:
    AnyPiece host_;
    Reactive<bool> flag_;
};

// The node itself when it could be moved here, else an empty placeholder.
class MoveTab {
public:
    explicit MoveTab(RNode node) : node_(node) {}
    RNode build(BuildCx cx) &&;

private:
    RNode node_;
};

} // namespace zox_pieces::tabs
