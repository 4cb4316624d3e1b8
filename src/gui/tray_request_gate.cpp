/*
 * Tracks each request kind separately, so an open menu doesn't block Activate.
 */
#include "gui/tray_request_gate.h"

#include <cstddef>

bool TrayRequestGate::Admit(Kind kind, Clock::time_point now)
{
    State& state = m_states[static_cast<std::size_t>(kind)];
    // Dropped requests don't extend the gap; exactly 150 ms after admission passes.
    if (state.running || (state.admittedBefore && now - state.lastAdmitted < kMinimumGap))
        return false;
    state.running = true;
    state.admittedBefore = true;
    state.lastAdmitted = now;
    return true;
}

void TrayRequestGate::Finish(Kind kind)
{
    m_states[static_cast<std::size_t>(kind)].running = false;
}
