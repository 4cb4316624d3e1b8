/*
 * Does the arithmetic of the change timer: its interval, the range check on it, and the
 * countdown's ticks and text.
 */
#include "core/engine/countdown.h"

#include "core/engine/number_text.h"

#include <climits>

wxString CountdownText(int secondsLeft)
{
    // Integer division and remainder truncate toward zero, as the display expects.
    return NumberToString(secondsLeft / 60) + wxT(":") + NumberToString(secondsLeft % 60);
}

long long TimerIntervalMillis(long timerSeconds, int hours, int minutes)
{
    if (timerSeconds != 0)
        return static_cast<long long>(timerSeconds) * 1000;
    return static_cast<long long>(hours) * 3600000 + static_cast<long long>(minutes) * 60000;
}

bool IsUsableInterval(long long millis)
{
    // With -t 2147483 the interval is 2147483000 and passes; 2147484 gives 2147484000, above
    // INT_MAX (2147483647), and is refused.
    return millis > 0 && millis <= INT_MAX;
}

void AdvanceCountdown(int& elapsed, int& left, int total)
{
    elapsed += 1;
    if (elapsed > total)
        elapsed = total;
    left -= 1;
}
