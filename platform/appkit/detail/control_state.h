#pragma once
// The state a control keeps on its GTK widget: one C++ object per key, freed with the widget.
#include "platform/appkit/widget.h"

#include <glib-object.h>

namespace platform::appkit::detail {

inline GQuark control_quark(const char *key) {
    return g_quark_from_static_string(key);
}

// The control's state under `key`, or null on a widget that has none.
template <class T> T *control_state(Widget *w, const char *key) {
    return static_cast<T *>(g_object_get_qdata(G_OBJECT(w), control_quark(key)));
}

template <class T> T &make_control_state(Widget *w, const char *key) {
    auto *state = new T;
    g_object_set_qdata_full(G_OBJECT(w), control_quark(key), state,
                            [](gpointer p) { delete static_cast<T *>(p); });
    return *state;
}

// A GClosureNotify that deletes a handler's data when its signal is disconnected.
template <class F> void delete_closure_data(gpointer data, GClosure *) {
    delete static_cast<F *>(data);
}

} // namespace platform::appkit::detail
