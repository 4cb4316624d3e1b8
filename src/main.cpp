#include "core/app/command_line.h"
#include "core/app/message_box.h"
#include "core/app/quit_signals.h"
#include "core/app/toolkit_loader.h"
#include "core/app/windowless_exit_switch.h"

#include <optional>
#include <wx/app.h>

int main(int argc, char** argv)
{
    // As the toolkit's own main does: a release build reports no assertion failures (a
    // garbled settings file trips one in the parser, which copes with it anyway).
    wxDISABLE_DEBUG_SUPPORT();
    // A quit signal ends the program the normal way only once the toolkit's handlers are in
    // place (EndOnQuitSignals), or not at all during a window-less change, which finishes and
    // ends anyway. Until then it waits, instead of killing the process half-way through its
    // start. Every thread inherits the mask: the guard's thread alone takes the signals, and it
    // ends the process itself where the normal way has not within the grace time (a stopped X
    // server, a settings lock, a hung session bus).
    HoldQuitSignals(true);
    StartQuitGuard();
    CommandLineArguments arguments(argc, argv);

    const std::optional<int> exitSwitchStatus = RunExitSwitchWithoutToolkit(arguments);
    if (!exitSwitchStatus)
        return RunWithToolkit(arguments); // a window, or -e with a box before its change
    if (HasKeptMessageBoxes())
    {
        // The change's boxes: now the toolkit's part is loaded to show them. Those it could
        // not show, because it did not start (it said why), go to standard error; so do all of
        // them when a quit signal came meanwhile: they would be answered at once anyway, and
        // the toolkit's start could outlast the signal's grace time.
        if (QuitSignalsTaken() == 0)
            static_cast<void>(RunWithToolkit(arguments));
        for (const MessageBoxRequest& box : TakeKeptMessageBoxes())
            PrintMessageBox(box);
    }
    return *exitSwitchStatus;
}
