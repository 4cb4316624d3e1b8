// The gui module's entry (core/gui_seam.h): the program loads the module when it needs a window
// or a box.
#include "core/gui_seam.h"
#include "gui/boxes_app.h"
#include "gui/main_app.h"
#include "gui/toolkit_environment.h"

namespace
{
GuiRun requestedRun = GuiRun::Window;

// The application object, made by the toolkit's start like any other. The toolkit's start must
// make it itself (not be handed one) to start without a GUI log target, which would crash where
// GTK cannot start.
wxAppConsole* CreateApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Zelk");
    switch (requestedRun)
    {
    case GuiRun::Window:
        break;
    case GuiRun::ExitSwitch:
        return new ExitSwitchApp;
    case GuiRun::KeptBoxes:
        return new KeptBoxesApp;
    }
    return new MyApp;
}
} // namespace

extern "C" int ZelkRunGui(int argc, wchar_t** argv, GuiRun run)
{
    requestedRun = run;
    SwitchOffToolkitOpenGl();
    wxApp::SetInitializerFunction(CreateApp);
    return wxEntry(argc, argv);
}
