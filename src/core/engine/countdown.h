#pragma once

#include <wx/string.h>

/// Minutes and seconds left as "%d:%d" writes them: 299 -> "4:59", 60 -> "1:0", -1 -> "0:-1".
/// Minutes are not limited to 59.
wxString CountdownText(int secondsLeft);

/// The change interval in milliseconds: from -t when `timerSeconds` is not 0, else from the
/// two spin controls. Computed wide, so that a huge -t value cannot wrap around.
long long TimerIntervalMillis(long timerSeconds, int hours, int minutes);

/// Whether the toolkit's timer can run with `millis`: a positive 32-bit count. Zero, negative
/// and too large intervals are refused, and the timer stays off.
bool IsUsableInterval(long long millis);

/// One tick of the countdown: one second more elapsed (never above `total`), one second less
/// left (without a lower bound).
void AdvanceCountdown(int& elapsed, int& left, int total);
