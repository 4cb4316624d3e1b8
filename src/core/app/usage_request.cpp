#include "core/app/usage_request.h"

#include "core/app/command_line.h"
#include "core/app/toolkit_texts.h"
#include "core/platform/system/box_session.h"

#include <cstdio>
#include <memory>
#include <wx/cmdline.h>
#include <wx/msgout.h>

namespace
{
// Sends the parser's output to `output` while it lives.
class MessageOutputScope
{
  public:
    explicit MessageOutputScope(wxMessageOutput* output) : m_previous(wxMessageOutput::Set(output))
    {
    }
    ~MessageOutputScope() { delete wxMessageOutput::Set(m_previous.release()); }
    MessageOutputScope(const MessageOutputScope&) = delete;
    MessageOutputScope& operator=(const MessageOutputScope&) = delete;

  private:
    std::unique_ptr<wxMessageOutput> m_previous;
};

class SilentMessageOutput : public wxMessageOutput
{
  protected:
    void Output(const wxString&) override {}
};
} // namespace

UsageRequest JudgeCommandLine(int argc, wchar_t** argv)
{
    wxCmdLineParser probe(argc, argv);
    DeclareOptions(probe);
    probe.AddSwitch(wxT("h"), wxT("help"), wxEmptyString, wxCMD_LINE_OPTION_HELP);
    MessageOutputScope silent(new SilentMessageOutput);
    switch (probe.Parse(false))
    {
    case 0:
        return UsageRequest::None;
    case -1:
        return UsageRequest::Help;
    default:
        return UsageRequest::Mistake;
    }
}

int UsageExitStatus(UsageRequest request)
{
    return request == UsageRequest::Help ? 0 : 2;
}

std::optional<int> PrintUsageWhereNoBoxCanOpen(CommandLineArguments& arguments)
{
    const UsageRequest request = JudgeCommandLine(arguments.Count(), arguments.Values());
    if (request == UsageRequest::None || SessionCanShowBoxes())
        return std::nullopt;
    // A display without input still shows the window; the toolkit writes the usage text to
    // standard error then, and the start goes on.
    if (SessionReachesADisplay())
        return std::nullopt;
    UseGermanToolkitTexts();
    // The same parser as the box's: the six options, without -h.
    wxCmdLineParser parser(arguments.Count(), arguments.Values());
    DeclareOptions(parser);
    if (request == UsageRequest::Help)
    {
        MessageOutputScope toTerminal(new wxMessageOutputStderr(stdout));
        parser.Usage();
    }
    else
    {
        // Prints the usage text and the complaint, as in the box.
        MessageOutputScope toTerminal(new wxMessageOutputStderr(stderr));
        parser.Parse(true);
    }
    std::fflush(nullptr);
    return UsageExitStatus(request);
}
