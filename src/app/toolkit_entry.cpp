// The entry into the toolkit's part of the program. Built into the module the program loads
// when it needs a window or a box (see toolkit_loader.h), together with everything else that
// needs GTK.
#include "app/main_app.h"
#include "app/message_box.h"
#include "app/toolkit_boxes.h"
#include "app/toolkit_environment.h"
#include "app/toolkit_loader.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

extern "C" int ZelkRunWithToolkit(int argc, char** argv)
{
    SwitchOffToolkitOpenGl();
    if (HasKeptMessageBoxes())
        wxApp::SetInstance(new KeptBoxesApp);
    return wxEntry(argc, argv);
}
