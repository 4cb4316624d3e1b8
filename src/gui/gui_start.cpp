#include "gui/gui_start.h"

#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/start_up.h"
#include "gui/quit.h"
#include "gui/toolkit_boxes.h"
#include "gui/toolkit_environment.h"

#include <wx/app.h>
#include <wx/msgout.h>

bool BeginGuiRun(wxApp& app)
{
    RestoreToolkitEnvironment();
    TrackModalDialogs();
    UseToolkitMessageBoxes();
    // SIGTERM, SIGINT and SIGHUP end the program the normal way from here on, also while the
    // first box (the usage text) is open.
    EndOnQuitSignals(app);

    // The settings find the home directory through the running application object.
    BeginRun();
    Options.SetCmdLine(app.argc, app.argv);
    // The usage text and the parser's errors reach the user in a message box, not on a
    // terminal the user may not have.
    app.SetAppDisplayName(wxT("Zelk"));
    delete wxMessageOutput::Set(new UsageMessageOutput);
    Options.Parse(true);
    if (QuitRequested())
        return false;
    TakeCommandLineValues();
    return true;
}
