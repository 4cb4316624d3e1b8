// The entry into the toolkit's part of the program. Built into the module the program loads
// when it needs a window or a box (see core/toolkit_seam.h), together with everything else that
// needs GTK.
#include "core/toolkit_seam.h"
#include "gui/main_app.h"
#include "gui/toolkit_boxes.h"
#include "gui/toolkit_environment.h"

namespace
{
// The application object, made by the toolkit's start like any other: the program's window,
// or only the boxes a window-less change kept. The toolkit's start must make it itself (not
// be handed one) to start without a GUI log target, which would crash where GTK cannot start.
wxAppConsole* CreateApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Zelk");
    if (HasKeptMessageBoxes())
        return new KeptBoxesApp;
    return new MyApp;
}
} // namespace

extern "C" int ZelkRunWithToolkit(int argc, wchar_t** argv)
{
    SwitchOffToolkitOpenGl();
    // From its first message on (the toolkit's own "cannot start" included).
    UseGermanToolkitTexts();
    wxApp::SetInitializerFunction(CreateApp);
    return wxEntry(argc, argv);
}
