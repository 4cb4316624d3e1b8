#pragma once

/// The signals that end the program the normal way: SIGTERM, SIGINT and SIGHUP.
constexpr int kQuitSignalCount = 3;
extern const int kQuitSignals[kQuitSignalCount];

/// Blocks (`hold` true) or unblocks the quit signals for the calling thread and the threads it
/// starts afterwards. A signal that comes while they are held waits until unblocked. Processes
/// forked meanwhile (by GLib or GTK) start with the signals unblocked.
void HoldQuitSignals(bool hold);

/// Makes sure a quit signal ends the process within a second, whatever any thread waits for (a
/// lock, a stopped X server or session bus): a thread of its own takes every quit signal, hands
/// it to the program's own ending (HandQuitSignalsTo) and, when the process still runs a moment
/// later, ends it by that signal's default action. Call once, first thing in main, after
/// HoldQuitSignals(true): every thread started later must hold the signals too, so that only
/// this one takes them. A signal the caller found ignored stays ignored.
void StartQuitGuard();

/// The program's own ending for a quit signal, called on the guard's thread (so it may only
/// post work to the thread that does it). A signal that came before any was set is handed over
/// now. nullptr: none (the signal still ends the process after the grace time).
using QuitSignalHandler = void (*)(int signal);
void HandQuitSignalsTo(QuitSignalHandler handler);

/// How many quit signals the guard has taken so far (0 without a guard): lets a long piece of
/// work notice one that came while it ran.
unsigned QuitSignalsTaken();
