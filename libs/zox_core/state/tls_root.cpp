/*
 * Builds and hands out the per-thread record that the core's modules keep their state in. The
 * module headers are included here because the record's unique_ptr members can only be destroyed
 * where their types are complete.
 */
#include "zox_core/state/tls_root.h"

#include "zox_core/ambient/ambient_state.h"
#include "zox_core/app/app_group.h"
#include "zox_core/conformance/conformance_group.h"
#include "zox_core/documents/documents_group.h"
#include "zox_core/frame/frame_state.h"
#include "zox_core/image/image_group.h"
#include "zox_core/layout/layout_group.h"
#include "zox_core/lifecycle/lifecycle_state.h"
#include "zox_core/menu/menu_group.h"
#include "zox_core/nav/nav_group.h"
#include "zox_core/piece_ops/piece_ops.h"
#include "zox_core/present/present_group.h"
#include "zox_core/shield/shield_group.h"
#include "zox_core/shortcuts/shortcuts_group.h"
#include "zox_core/status/status_group.h"
#include "zox_core/text/text_group.h"
#include "zox_core/toolbar/toolbar_group.h"
#include "zox_core/tree/tree_ops.h"
#include "zox_core/urls/urls_group.h"
#include "zox_core/windows/windows_group.h"

namespace zox_core {

TreeGroup::TreeGroup() = default;
TreeGroup::~TreeGroup() = default;

// These six groups exist from the start; the other module pointers stay null until something fills
// them, as the status module's group() does.
TlsRoot::TlsRoot()
    : piece_ops(std::make_unique<piece_ops::Registry>()), layout(std::make_unique<layout::LayoutGroup>()),
      text(std::make_unique<text::TextGroup>()), ambient(std::make_unique<ambient::State>()),
      frame(std::make_unique<frame::State>()), lifecycle(std::make_unique<lifecycle::State>()) {}
TlsRoot::~TlsRoot() = default;

namespace {
using Root = zox_process::ThreadRoot<TlsRoot>;
// alive() is false both before creation and after destruction; this tells them apart.
thread_local bool created = false;
} // namespace

TlsRoot &tls() {
    thread_local Root root;
    // Set before the check, so that tls_gone can tell a destroyed root from one that was never
    // made.
    created = true;
    if (!Root::alive())
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    return root.get();
}

bool tls_gone() {
    return created && !Root::alive();
}

} // namespace zox_core
