#include "gui/foreign_menu_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace
{
// Whether the window's _NET_WM_WINDOW_TYPE names `type` (menus set it, also override-redirect
// ones, which no window manager sees).
bool HasWindowType(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 8, False, XA_ATOM, &actualType, &format,
                           &count, &after, &data) != Success ||
        !data)
        return false;
    bool found = false;
    if (actualType == XA_ATOM && format == 32)
    {
        const Atom* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = types[i] == type;
    }
    XFree(data);
    return found;
}
} // namespace

MenuOnScreen ForeignMenuWindowOnScreen()
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return MenuOnScreen::Unknown;
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const Atom property = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_WINDOW_TYPE");
    const Atom popupMenu =
        gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_WINDOW_TYPE_POPUP_MENU");

    // Another program's windows may go at any moment, between the listing and each question.
    gdk_x11_display_error_trap_push(gdkDisplay);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        // Menus are mapped over everything else: the top of the stack comes last.
        for (unsigned int i = count; i-- > 0 && !shown;)
        {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable || !attributes.override_redirect)
                continue;
            shown = !gdk_x11_window_lookup_for_display(gdkDisplay, children[i]) &&
                    HasWindowType(display, children[i], property, popupMenu);
        }
        if (children)
            XFree(children);
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return shown ? MenuOnScreen::Shown : MenuOnScreen::NotShown;
}
