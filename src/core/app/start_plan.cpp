#include "core/app/start_plan.h"

#include "core/app/command_line.h"
#include "core/engine/native_path.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/cmdline.h>
#include <wx/msgout.h>

namespace
{
// Swallows the parser's complaints while it only looks.
class SilentMessageOutput : public wxMessageOutput
{
  protected:
    void Output(const wxString&) override {}
};
} // namespace

StartPlan PlanStart(const CommandLineArguments& arguments, const StartSession& session)
{
    // The parser takes its arguments as a writable array; these copies are its own.
    std::vector<std::wstring> texts = arguments.Texts();
    std::vector<wchar_t*> values;
    for (std::wstring& text : texts)
        values.push_back(text.data());
    values.push_back(nullptr);
    wxCmdLineParser probe(static_cast<int>(texts.size()), values.data());
    DeclareOptions(probe);
    std::unique_ptr<wxMessageOutput> previous(wxMessageOutput::Set(new SilentMessageOutput));
    const int parsed = probe.Parse(false);
    delete wxMessageOutput::Set(previous.release());

    // Parsing stops at the first error, and what came before it still counts.
    if (!probe.Found(wxT("e")))
        return {StartRoute::Window, false};
    wxString folder;
    const bool boxBeforeChange =
        parsed != 0 || (probe.Found(wxT("f"), &folder) && !NativeFolderExists(folder));
    if (!boxBeforeChange)
        return {StartRoute::ExitSwitchWithoutGui, false};
    if (session.canShowBoxes())
        return {StartRoute::ExitSwitchWithGui, false};
    return {StartRoute::ExitSwitchWithoutGui, true};
}
