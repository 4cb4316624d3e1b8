#include "gui/about_dialog.h"

#include "core/engine/number_text.h"
#include "gui/program_icon.h"

#include <algorithm>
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
// Every position below is derived from one content width of 465 pixels: the heading and the
// stamp take half of it each, the logo sits at that half minus 54, the text pages are 20 wider.
constexpr int kLogoSize = 128;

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

// The credits box is 140 pixels high, too little for ten lines of GTK's font. Returns how much
// taller it must be; the link, the logo and the dialog move down or grow by the same amount,
// so that all ten lines show.
int ExtraCreditsHeight(wxWindow* page)
{
    constexpr int kCreditsLines = 10;
    constexpr int kBoxHeight = 140;
    const int needed = page->GetTextExtent(CreditsText()).y;
    return std::max(0, std::max(needed, kCreditsLines * page->GetCharHeight()) - kBoxHeight);
}

void AddInfoControls(wxPanel* page, const wxString& version, const wxString& stamp,
                     const wxBitmap& logo, int extra)
{
    new wxStaticText(page, -1, "Z  E  L  K :: " + version, wxPoint(10, 10), wxSize(232, 18), 0,
                     "staticText");
    new wxStaticText(page, -1, stamp, wxPoint(232, 10), wxSize(232, 18), wxALIGN_RIGHT,
                     "staticText");
    new wxStaticLine(page, -1, wxPoint(10, 30), wxSize(465, 2), wxLI_HORIZONTAL, "staticLine");
    new wxStaticText(page, -1, CreditsText(), wxPoint(10, 38), wxSize(465, 140 + extra), 0,
                     "staticText");
    new wxHyperlinkCtrl(page, -1, "Homepage", kHomepageUrl, wxPoint(10, 180 + extra),
                        wxSize(465, 18), wxHL_DEFAULT_STYLE, "hyperlink");
    new wxStaticBitmap(page, -1, logo, wxPoint(178, 205 + extra), wxSize(kLogoSize, kLogoSize), 0,
                       "staticBitmap");
}

wxPanel* NewTextPage(wxNotebook* notebook, const wxString& fileName, int extra)
{
    wxPanel* page = NewPage(notebook, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* text =
        new wxTextCtrl(page, wxNewId(), "", wxPoint(0, 0), wxSize(485, 347 + extra),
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
    const int extra = ExtraCreditsHeight(info);
    if (extra > 0)
    {
        dlg.SetSize(wxSize(500, 400 + extra));
        notebook->SetSize(wxRect(wxPoint(0, 0), dlg.GetClientSize()));
    }
    const wxBitmap logo = ProgramBitmap(kLogoSize);
    AddInfoControls(info, version, stamp, logo, extra);

    wxPanel* readme = NewTextPage(notebook, "readme.txt", extra);
    wxPanel* changes = NewTextPage(notebook, "changelog.txt", extra);

    notebook->AddPage(info, "Info", true);
    notebook->AddPage(readme, "Readme", false);
    notebook->AddPage(changes, "Version", false);

    dlg.ShowModal();
}
