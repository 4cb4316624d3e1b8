#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/start_up.h"
#include "core/app/windowless_exit_switch.h"
#include "core/engine/native_path.h"

#include <clocale>
#include <memory>
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace
{
// Swallows the parser's complaints: the toolkit's run parses again and shows them in a box.
class SilentMessageOutput : public wxMessageOutput
{
  protected:
    void Output(const wxString&) override {}
};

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
} // namespace

bool ExitSwitchRunsWithoutToolkit(int argc, wchar_t** argv)
{
    wxCmdLineParser probe(argc, argv);
    DeclareOptions(probe);
    std::unique_ptr<wxMessageOutput> previous(wxMessageOutput::Set(new SilentMessageOutput));
    const int parsed = probe.Parse(false);
    delete wxMessageOutput::Set(previous.release());
    if (parsed != 0 || !probe.Found(wxT("e")))
        return false;
    wxString folder;
    return !probe.Found(wxT("f"), &folder) || NativeFolderExists(folder);
}

bool RunExitSwitchWithoutToolkit(CommandLineArguments& arguments)
{
    // As GTK does at its start: texts for the terminal in the user's encoding.
    std::setlocale(LC_ALL, "");
    if (!ExitSwitchRunsWithoutToolkit(arguments.Count(), arguments.Values()))
        return false;

    ConsoleAppScope console;
    BeginRun();
    Options.SetCmdLine(arguments.Count(), arguments.Values());
    Options.Parse(false);
    TakeCommandLineValues();
    RunExitSwitch();
    EndRun();
    return true;
}
