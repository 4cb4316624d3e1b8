#include "core/app/command_line.h"
#include "core/app/gui_loader.h"
#include "core/app/message_box.h"
#include "core/app/quit_signals.h"
#include "core/app/start_plan.h"
#include "core/app/windowless_exit_switch.h"
#include "core/platform/system/box_session.h"

#include <clocale>
#include <wx/app.h>

namespace
{
// The boxes a window-less change kept: shown by the gui where the session can show them. Those
// it could not show, because it did not start (it said why), go to standard error.
void ShowKeptBoxes(CommandLineArguments& arguments)
{
    if (!HasKeptMessageBoxes())
        return;
    if (SessionCanShowBoxes())
        static_cast<void>(RunGui(arguments, GuiRun::KeptBoxes));
    for (const MessageBoxRequest& box : TakeKeptMessageBoxes())
        PrintMessageBox(box);
}
} // namespace

int main(int argc, char** argv)
{
    // As the toolkit's own main does: a release build reports no assertion failures (a
    // garbled settings file trips one in the parser, which copes with it anyway).
    wxDISABLE_DEBUG_SUPPORT();
    // A quit signal ends the program the normal way only once the gui's handlers are in place
    // (EndOnQuitSignals), or not at all during a window-less change, which finishes and ends
    // anyway. Until then it waits, instead of killing the process half-way through its start.
    // The toolkit's threads inherit the mask and leave the signal to the handlers.
    HoldQuitSignals(true);
    // As GTK does at its start: texts for the terminal in the user's encoding.
    std::setlocale(LC_ALL, "");
    CommandLineArguments arguments(argc, argv);

    const StartPlan plan = PlanStart(arguments, StartSession{SessionCanShowBoxes});
    switch (plan.route)
    {
    case StartRoute::Window:
        return RunGui(arguments, GuiRun::Window);
    case StartRoute::ExitSwitchWithGui:
        return RunGui(arguments, GuiRun::ExitSwitch);
    case StartRoute::ExitSwitchWithoutGui:
        break;
    }
    const int status = RunExitSwitchWithoutGui(arguments, plan.printBoxes);
    ShowKeptBoxes(arguments);
    return status;
}
