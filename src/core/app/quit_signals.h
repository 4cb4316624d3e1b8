#pragma once

/// The signals that end the program the normal way: SIGTERM, SIGINT and SIGHUP.
constexpr int kQuitSignalCount = 3;
extern const int kQuitSignals[kQuitSignalCount];

/// Blocks (`hold` true) or unblocks the quit signals for the calling thread and the threads it
/// starts afterwards. A signal that comes while they are held waits until unblocked. Processes
/// forked meanwhile (by GLib or GTK) start with the signals unblocked.
void HoldQuitSignals(bool hold);
