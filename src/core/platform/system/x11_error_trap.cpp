/*
 * Keeps the live traps as a stack, linked through m_outer with g_activeTrap on top, and hands an
 * error to the innermost trap of its connection. Traps must therefore end in the reverse order of
 * their creation.
 */
#include "core/platform/system/x11_error_trap.h"

#include <X11/Xproto.h>

namespace
{
XErrorTrap* g_activeTrap = nullptr; // innermost trap; Xlib gives the handler no user data
} // namespace

XErrorTrap::XErrorTrap(Display* display)
    : m_display(display), m_previous(XSetErrorHandler(&XErrorTrap::OnError)), m_outer(g_activeTrap)
{
    g_activeTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    // Errors still in flight belong to this connection: collect them before letting go.
    XSync(m_display, False);
    g_activeTrap = m_outer;
    XSetErrorHandler(m_previous);
}

int XErrorTrap::OnError(Display* display, XErrorEvent* event)
{
    for (XErrorTrap* trap = g_activeTrap; trap; trap = trap->m_outer)
    {
        if (trap->m_display != display)
            continue;
        // Only the first error is kept, since later ones are often just its consequences.
        if (event->request_code != X_KillClient && !trap->m_failed)
        {
            trap->m_failed = true;
            trap->m_errorCode = event->error_code;
            trap->m_requestCode = event->request_code;
            trap->m_minorCode = event->minor_code;
        }
        return 0;
    }
    // An inner trap's m_previous is normally OnError itself, and calling it would recurse without
    // end; the outermost trap holds the handler from before the traps.
    XErrorTrap* outermost = g_activeTrap;
    while (outermost && outermost->m_outer)
        outermost = outermost->m_outer;
    if (outermost && outermost->m_previous)
        return outermost->m_previous(display, event);
    return 0;
}

bool XErrorTrap::SyncAndCheck()
{
    // False keeps the events already queued for the connection.
    XSync(m_display, False);
    return m_failed;
}

std::string XErrorTrap::Describe() const
{
    char text[256] = "";
    XGetErrorText(m_display, m_errorCode, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(m_requestCode) + "." +
           std::to_string(m_minorCode) + ")";
}
