#include "app/message_box.h"
#include "app/toolkit_loader.h"
#include "app/windowless_exit_switch.h"

#include <wx/app.h>

int main(int argc, char** argv)
{
    // As the toolkit's own main does: a release build reports no assertion failures (a
    // garbled settings file trips one in the parser, which copes with it anyway).
    wxDISABLE_DEBUG_SUPPORT();

    if (RunExitSwitchWithoutToolkit(argc, argv) && !HasKeptMessageBoxes())
        return 0;
    // A window, a box or the usage text: now the toolkit's part is loaded.
    return RunWithToolkit(argc, argv);
}
