#include "gui/about_dialog.h"

#include "core/engine/number_text.h"
#include "gui/about_layout.h"
#include "gui/program_icon.h"

#include <utility>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>

namespace
{
wxString VersionText()
{
    return NumberToString(ZELK_VERSION_MAJOR) + "." + NumberToString(ZELK_VERSION_MINOR) + "." +
           NumberToString(ZELK_VERSION_PATCH);
}

// Fixed when this file is compiled, e.g. "Mar 22 2009 22:23:11".
wxString BuildStamp()
{
    return wxString(__DATE__) + " " + __TIME__;
}

// Ten lines. Wide literals: wx 3.2 decodes narrow ones in the "C" locale, where "ä" is lost.
wxString CreditsText()
{
    return L"Geschrieben in C++ mit wxWidgets, gebaut und gepackt mit CMake.\n"
           L"\n"
           L"Werkzeuge:\n"
           L"- wxWidgets 3.2 (GTK 3)\n"
           L"- GCC und CMake\n"
           L"\n"
           L"- GoogleTest und Xvfb für die Tests\n"
           L"- librsvg für das Logo\n"
           L"\n"
           L"Zelk \u00a9 2008\u20132009 von den Zelk-Entwicklern";
}

wxPanel* NewPage(wxNotebook* notebook, long style)
{
    auto* page = new wxPanel(notebook, -1, wxDefaultPosition, wxDefaultSize, style, "panel");
    page->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return page;
}

// Creates the page's controls in their order on the page, measures what their texts need in the
// font they got, and places them (about_layout.h).
AboutLayout AddInfoControls(wxPanel* page, const wxString& version, const wxString& stamp,
                            const wxBitmap& logo)
{
    auto* heading = new wxStaticText(page, -1, "Z  E  L  K :: " + version, wxPoint(10, 10),
                                     wxSize(232, 18), 0, "staticText");
    auto* stampText = new wxStaticText(page, -1, stamp, wxPoint(232, 10), wxSize(232, 18),
                                       wxALIGN_RIGHT, "staticText");
    auto* line =
        new wxStaticLine(page, -1, wxPoint(10, 30), wxSize(465, 2), wxLI_HORIZONTAL, "staticLine");
    auto* credits = new wxStaticText(page, -1, CreditsText(), wxPoint(10, 38), wxSize(465, 140), 0,
                                     "staticText");
    auto* link = new wxHyperlinkCtrl(page, -1, "Homepage", kHomepageUrl, wxPoint(10, 180),
                                     wxSize(465, 18), wxHL_DEFAULT_STYLE, "hyperlink");
    auto* picture = new wxStaticBitmap(page, -1, logo, wxPoint(178, 205),
                                       wxSize(kAboutLogoSize, kAboutLogoSize), 0, "staticBitmap");

    AboutTextNeeds needs;
    needs.heading = heading->GetBestSize();
    needs.stamp = stampText->GetBestSize();
    // Unwrapped: the widest line and all ten lines' height, however tall the font's lines are.
    needs.credits = credits->GetBestSize();
    needs.credits.IncTo(wxSize(0, 10 * credits->GetCharHeight()));
    needs.link = link->GetBestSize();
    const AboutLayout l = ComputeAboutLayout(needs);
    const std::pair<wxWindow*, AboutBox> boxes[] = {
        {heading, l.heading}, {stampText, l.stamp}, {line, l.line},
        {credits, l.credits}, {link, l.link},       {picture, l.logo},
    };
    for (const auto& [window, box] : boxes)
        window->SetSize(wxRect(box.pos, box.size));
    return l;
}

wxPanel* NewTextPage(wxNotebook* notebook, const wxString& fileName, wxSize size)
{
    wxPanel* page = NewPage(notebook, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* text =
        new wxTextCtrl(page, wxNewId(), "", wxPoint(0, 0), size,
                       wxTE_RICH2 | wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    FillTextPage(*text, fileName);
    return page;
}
} // namespace

wxString AboutFilePath(const wxString& fileName)
{
    // The files lie in the working folder, joined with the platform's separator.
    return wxGetCwd() + wxFileName::GetPathSeparator() + fileName;
}

wxString AboutPageText(const wxString& path)
{
    wxTextFile file(path);
    // A missing file is not an error of ours: wx logs it, and the page stays empty.
    file.Open(wxConvLocal);
    wxString text;
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine())
        text << line << "\n";
    file.Close();
    return text;
}

void FillTextPage(wxTextCtrl& text, const wxString& fileName)
{
    text.AppendText(AboutPageText(AboutFilePath(fileName)));
    text.SetInsertionPoint(0);
}

void ShowAboutDialog()
{
    const wxString version = VersionText();
    const wxString stamp = BuildStamp();

    // Neither centred nor given an icon: the window manager places it.
    wxDialog dlg(NULL, wxID_ANY, "Info", wxDefaultPosition, wxSize(500, 400),
                 wxDEFAULT_DIALOG_STYLE, "dialog");

    auto* notebook = new wxNotebook(&dlg, -1, wxPoint(0, 0), wxSize(450, 350), 0, "notebook");
    notebook->SetSize(wxRect(wxPoint(0, 0), dlg.GetClientSize()));

    wxPanel* info = NewPage(notebook, wxSTATIC_BORDER);
    const wxBitmap logo = ProgramBitmap(kAboutLogoSize);
    const AboutLayout layout = AddInfoControls(info, version, stamp, logo);
    if (layout.dialog != dlg.GetSize())
    {
        dlg.SetSize(layout.dialog);
        notebook->SetSize(wxRect(wxPoint(0, 0), dlg.GetClientSize()));
    }

    wxPanel* readme = NewTextPage(notebook, "readme.txt", layout.textPage);
    wxPanel* changes = NewTextPage(notebook, "changelog.txt", layout.textPage);

    notebook->AddPage(info, "Info", true);
    notebook->AddPage(readme, "Readme", false);
    notebook->AddPage(changes, "Version", false);

    // Without buttons the toolkit leaves Escape alone; a person on the keyboard closes the
    // dialog with it as with any other.
    dlg.Bind(wxEVT_CHAR_HOOK,
             [&dlg](wxKeyEvent& key)
             {
                 if (key.GetKeyCode() == WXK_ESCAPE)
                     dlg.EndModal(wxID_CANCEL);
                 else
                     key.Skip();
             });
    dlg.ShowModal();
}
