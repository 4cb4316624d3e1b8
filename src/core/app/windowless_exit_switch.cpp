#include "core/app/windowless_exit_switch.h"

#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/start_up.h"

#include <memory>
#include <optional>
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace
{
// The settings find the home and system configuration directories through an application
// object. A console one serves for this run; the GUI's would start GTK.
class ConsoleAppScope
{
  public:
    ConsoleAppScope()
    {
        m_app.SetAppName(wxT("zelk"));
        wxApp::SetInstance(&m_app);
    }
    ~ConsoleAppScope()
    {
        // A log target made meanwhile belongs to the console; the GUI makes its own.
        delete wxLog::SetActiveTarget(nullptr);
        wxApp::SetInstance(nullptr);
    }
    ConsoleAppScope(const ConsoleAppScope&) = delete;
    ConsoleAppScope& operator=(const ConsoleAppScope&) = delete;

  private:
    wxAppConsole m_app;
};

// Where no box can open, every box of the run and the parser's complaints go to standard
// error as they come, in their order.
class PrintedBoxesScope
{
  public:
    PrintedBoxesScope() : m_previous(wxMessageOutput::Set(new wxMessageOutputStderr))
    {
        ShowMessageBoxesWith(PrintMessageBox);
    }
    ~PrintedBoxesScope()
    {
        ShowMessageBoxesWith(nullptr);
        delete wxMessageOutput::Set(m_previous.release());
    }
    PrintedBoxesScope(const PrintedBoxesScope&) = delete;
    PrintedBoxesScope& operator=(const PrintedBoxesScope&) = delete;

  private:
    std::unique_ptr<wxMessageOutput> m_previous;
};
} // namespace

int RunExitSwitchWithoutGui(CommandLineArguments& arguments, bool printBoxes)
{
    ConsoleAppScope console;
    std::optional<PrintedBoxesScope> printed;
    if (printBoxes)
        printed.emplace();
    BeginRun();
    Options.SetCmdLine(arguments.Count(), arguments.Values());
    Options.Parse(printBoxes);
    TakeCommandLineValues();
    const int status = RunExitSwitch();
    EndRun();
    return status;
}
