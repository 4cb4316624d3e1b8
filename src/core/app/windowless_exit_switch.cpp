#include "core/app/windowless_exit_switch.h"

#include "core/app/command_line.h"
#include "core/app/globals.h"
#include "core/app/message_box.h"
#include "core/app/start_up.h"
#include "core/app/toolkit_texts.h"
#include "core/engine/native_path.h"
#include "core/platform/system/box_session.h"

#include <clocale>
#include <memory>
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace
{
// Swallows the parser's complaints: the run that shows them parses again.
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

ExitSwitchStart PlanExitSwitch(int argc, wchar_t** argv)
{
    wxCmdLineParser probe(argc, argv);
    DeclareOptions(probe);
    std::unique_ptr<wxMessageOutput> previous(wxMessageOutput::Set(new SilentMessageOutput));
    const int parsed = probe.Parse(false);
    delete wxMessageOutput::Set(previous.release());
    // Parsing stops at the first error, and what came before it still counts.
    if (!probe.Found(wxT("e")))
        return ExitSwitchStart::NotAsked;
    wxString folder;
    if (parsed != 0 || (probe.Found(wxT("f"), &folder) && !NativeFolderExists(folder)))
        return ExitSwitchStart::BoxBeforeChange;
    return ExitSwitchStart::WithoutToolkit;
}

std::optional<int> RunExitSwitchWithoutToolkit(CommandLineArguments& arguments)
{
    // As GTK does at its start: texts for the terminal in the user's encoding.
    std::setlocale(LC_ALL, "");
    const ExitSwitchStart start = PlanExitSwitch(arguments.Count(), arguments.Values());
    if (start == ExitSwitchStart::NotAsked)
        return std::nullopt;
    // Asked only where a box is due, so that a plain change never probes the displays.
    const bool printBoxes = start == ExitSwitchStart::BoxBeforeChange && !SessionCanShowBoxes();
    if (start == ExitSwitchStart::BoxBeforeChange && !printBoxes)
        return std::nullopt;

    ConsoleAppScope console;
    std::optional<PrintedBoxesScope> printed;
    if (printBoxes)
    {
        UseGermanToolkitTexts(); // the parser's usage text and complaints
        printed.emplace();
    }
    BeginRun();
    Options.SetCmdLine(arguments.Count(), arguments.Values());
    Options.Parse(printBoxes);
    TakeCommandLineValues();
    const int status = RunExitSwitch();
    EndRun();
    if (HasKeptMessageBoxes() && !SessionCanShowBoxes())
    {
        for (const MessageBoxRequest& box : TakeKeptMessageBoxes())
            PrintMessageBox(box);
    }
    return status;
}
