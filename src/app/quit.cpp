/*
 * Queues the end of the event loop; without an application object the request does nothing.
 */
#include "app/quit.h"

#include <wx/app.h>

void RequestQuit()
{
    if (wxTheApp)
        wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
}
