#pragma once

#include "core/platform/system/glib_ptr.h"

#include <string>

/// How long a change waits for any desktop service's answer on the bus: every backend gives up
/// after the same time, however many calls it makes.
constexpr int kServiceTimeoutMillis = 5000;

/// The session bus connection, or nullptr with `error` set.
GObjectPtr<GDBusConnection> ConnectSessionBus(std::string& error);

/// Whether a running process owns `name` on `bus` now.
bool BusNameHasOwner(GDBusConnection* bus, const char* name);

/// Whether `bus` would start a service for `name` on the first call (bus activation). Says
/// nothing about the session: such a service is there wherever its package is installed.
bool BusNameActivatable(GDBusConnection* bus, const char* name);
