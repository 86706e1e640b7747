#pragma once
// The session bus for our own D-Bus services: GIO's shared connection (the one
// GApplication registers on), tried once per process, and connections of
// their own for services that must go away alone.
extern "C" {
typedef struct _GDBusConnection GDBusConnection;
}

namespace platform::appkit::detail {

// Borrowed; null when no session bus can be reached.
GDBusConnection *session_bus();
// A new connection to the same bus (a new reference, closed and released by
// the caller); null when there is none.
GDBusConnection *session_bus_connect();

} // namespace platform::appkit::detail
