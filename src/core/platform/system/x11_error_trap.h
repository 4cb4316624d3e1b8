#pragma once

#include <X11/Xlib.h>
#include <string>

/// Records the X errors of one connection while it lives, instead of Xlib's default handler,
/// which prints and exits. XSetErrorHandler is process-wide and GDK installs its own: errors of
/// other connections go on to the handler that was there before, and that handler is restored
/// on destruction. Errors of XKillClient are ignored: the client it is meant to end may have
/// gone already (BadValue), which is harmless.
class XErrorTrap
{
  public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    /// Sends all requests and waits for their errors; true if any error arrived so far.
    bool SyncAndCheck();

    /// The first error as text, e.g. "BadDrawable (request 62.0)".
    std::string Describe() const;

  private:
    static int OnError(Display* display, XErrorEvent* event);

    Display* m_display;
    XErrorHandler m_previous;
    XErrorTrap* m_outer;
    bool m_failed = false;
    unsigned char m_errorCode = 0;
    unsigned char m_requestCode = 0;
    unsigned char m_minorCode = 0;
};
