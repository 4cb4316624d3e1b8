/*
 * Opens the real About dialog and checks its pages, layout and texts without a user. A modal hook
 * steps in when the dialog is about to be shown, copies what the tests need into an AboutSeen and
 * answers OK, so ShowAboutDialog returns at once. The dialog takes readme.txt and changelog.txt
 * from the working directory; the fixture therefore gives each test an empty one, and a test
 * writes the files before it calls OpenAbout. The last test leaves the dialog out and reads the
 * two shipped files directly.
 */
#include "gui/about_dialog.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fontmap.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/regex.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

namespace
{
// One child window of the "Info" page as the dialog built it.
struct ControlSeen
{
    // The short word from KindOf, or the wx class name for a control it does not know.
    wxString kind;
    wxString name;
    wxPoint position;
    wxSize size;
    long style = 0;
};

// The defaults describe a page whose text control was not found: editable, with no name and an
// insertion point of -1, so the checks on these fields fail instead of passing by accident.
struct TextPageSeen
{
    wxString value;
    bool editable = true;
    long insertionPoint = -1;
    wxString name;
    wxSize size;
};

// Everything a test wants to know about one opening of the About dialog, read while it is
// modal.
struct AboutSeen
{
    wxString title;
    wxString dialogName;
    std::vector<wxString> pageLabels;
    int selection = -1;
    std::vector<ControlSeen> infoControls;
    wxString heading;
    wxString stamp;
    wxString credits;
    int creditsNeeded = 0; // the height its ten lines need
    wxString linkLabel;
    wxString linkUrl;
    wxSize logoSize;
    bool logoOk = false;
    // Readme first, then Version. Stays empty unless the notebook has exactly three pages, which
    // is why tests assert its size before indexing.
    std::vector<TextPageSeen> textPages;
};

// wxDynamicCast also accepts derived classes, so a platform's own subclass still gets the plain
// word.
wxString KindOf(wxWindow* window)
{
    if (wxDynamicCast(window, wxHyperlinkCtrl))
        return "hyperlink";
    if (wxDynamicCast(window, wxStaticText))
        return "text";
    if (wxDynamicCast(window, wxStaticLine))
        return "line";
    if (wxDynamicCast(window, wxStaticBitmap))
        return "bitmap";
    return window->GetClassInfo()->GetClassName();
}

// Answers the About dialog with OK after reading its windows, so ShowAboutDialog runs for real
// without blocking.
class AboutInspector : public wxModalDialogHook
{
  public:
    // The hook is active for exactly as long as this object lives, so it must exist before the
    // dialog is opened.
    AboutInspector() { Register(); }
    ~AboutInspector() override { Unregister(); }

    const std::vector<AboutSeen>& Openings() const { return m_openings; }

  protected:
    // Any answer other than wxID_NONE makes ShowModal return that value without showing the
    // dialog. The windows belong to the dialog, so Inspect copies values out of them and keeps no
    // pointers.
    int Enter(wxDialog* dialog) override
    {
        m_openings.push_back(Inspect(dialog));
        return wxID_OK;
    }
    // Pure virtual in wx, so it has to be defined; there is nothing to do when a dialog closes.
    void Exit(wxDialog*) override {}

  private:
    // Leaves early with defaults when the dialog is not built as expected, so that a test fails on
    // its checks and does not crash on a missing window.
    static AboutSeen Inspect(wxDialog* dialog)
    {
        AboutSeen seen;
        seen.title = dialog->GetTitle();
        seen.dialogName = dialog->GetName();
        auto* notebook = wxDynamicCast(dialog->FindWindow("notebook"), wxNotebook);
        if (!notebook)
            return seen;
        seen.selection = notebook->GetSelection();
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            seen.pageLabels.push_back(notebook->GetPageText(i));
        // The code below asks for pages 0, 1 and 2 without further checks.
        if (notebook->GetPageCount() != 3)
            return seen;

        // Children come in the order they were created, and the layout test compares them in that
        // order.
        for (wxWindow* child : notebook->GetPage(0)->GetChildren())
        {
            seen.infoControls.push_back({KindOf(child), child->GetName(), child->GetPosition(),
                                         child->GetSize(), child->GetWindowStyleFlag()});
            if (auto* link = wxDynamicCast(child, wxHyperlinkCtrl))
            {
                seen.linkLabel = link->GetLabel();
                seen.linkUrl = link->GetURL();
            }
            else if (auto* bitmap = wxDynamicCast(child, wxStaticBitmap))
            {
                seen.logoOk = bitmap->GetBitmap().IsOk();
                seen.logoSize = bitmap->GetBitmap().GetSize();
            }
        }
        const wxWindowList& info = notebook->GetPage(0)->GetChildren();
        // Heading, stamp and credits have no telling names, so they are found by position: 0, 1
        // and 3, with the separator line at 2.
        if (info.size() >= 4)
        {
            seen.heading = info[0]->GetLabel();
            seen.stamp = info[1]->GetLabel();
            seen.credits = info[3]->GetLabel();
            // Measured with the control's own font, so the result can be compared with the
            // control's real height whatever font the desktop uses.
            seen.creditsNeeded = info[3]->GetTextExtent(seen.credits).y;
        }

        // An entry is added even when a page does not hold a single text control, so the index
        // always tells which page is meant.
        for (size_t page = 1; page < 3; ++page)
        {
            TextPageSeen text;
            const wxWindowList& children = notebook->GetPage(page)->GetChildren();
            if (children.size() == 1)
            {
                if (auto* control = wxDynamicCast(children[0], wxTextCtrl))
                {
                    text.value = control->GetValue();
                    text.editable = control->IsEditable();
                    text.insertionPoint = control->GetInsertionPoint();
                    text.name = control->GetName();
                    text.size = control->GetSize();
                }
            }
            seen.textPages.push_back(text);
        }
        return seen;
    }

    std::vector<AboutSeen> m_openings;
};

// Collects wx's log messages so a test can see what the toolkit reported.
class LogCollector : public wxLog
{
  public:
    // SetActiveTarget returns the target it replaces. That one is not deleted but kept, to be put
    // back later.
    LogCollector() : m_previous(wxLog::SetActiveTarget(this)) {}
    // Without this, wx would go on logging to a destroyed object.
    ~LogCollector() override { wxLog::SetActiveTarget(m_previous); }

    const wxString& Text() const { return m_text; }

  protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { m_text << msg << "\n"; }

  private:
    wxLog* m_previous;
    wxString m_text;
};

// Each test runs in a fresh, empty working directory.
class AboutDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Remembered before anything can fail, as TearDown returns there.
        m_previousCwd = wxGetCwd();
        const wxString base = wxFileName::CreateTempFileName("zelk-about-");
        ASSERT_FALSE(base.empty());
        // CreateTempFileName reserves a unique name by creating a file, which has to go before a
        // directory can take the name.
        wxRemoveFile(base);
        m_dir = base;
        ASSERT_TRUE(wxFileName::Mkdir(m_dir));
        ASSERT_TRUE(wxSetWorkingDirectory(m_dir));
    }

    void TearDown() override
    {
        // Leaves the directory before deleting it, so that the next test does not start in one
        // that no longer exists.
        wxSetWorkingDirectory(m_previousCwd);
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }

    // Binary mode keeps CR and LF exactly as given, which the line end cases depend on. An
    // existing file is replaced. A failed assertion ends this helper but not the calling test.
    void WriteFile(const wxString& name, const std::string& bytes)
    {
        std::ofstream out((m_dir + "/" + name).fn_str(), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
    }

    // Returns a copy, because the inspector and its list are gone afterwards. If the dialog did
    // not open exactly once, the test is marked as failed, and with no opening at all it gets an
    // empty AboutSeen.
    AboutSeen OpenAbout()
    {
        AboutInspector inspector;
        ShowAboutDialog();
        EXPECT_EQ(1u, inspector.Openings().size());
        return inspector.Openings().empty() ? AboutSeen() : inspector.Openings().front();
    }

    wxString m_previousCwd;
    wxString m_dir;
};

TEST_F(AboutDialogTest, HasInfoReadmeAndVersionPagesOpeningOnInfo)
{
    const AboutSeen seen = OpenAbout();
    EXPECT_EQ("Info", seen.title);
    EXPECT_EQ("dialog", seen.dialogName);
    EXPECT_EQ((std::vector<wxString>{"Info", "Readme", "Version"}), seen.pageLabels);
    EXPECT_EQ(0, seen.selection);
}

TEST_F(AboutDialogTest, InfoPageHoldsItsControlsInOrderAtTheirPlaces)
{
    const AboutSeen seen = OpenAbout();
    ASSERT_EQ(6u, seen.infoControls.size());
    // The credits box keeps its 140 pixels where ten lines fit in it and grows where
    // the font's lines are taller; the link and the logo move down by the same amount.
    const int extra = seen.infoControls[3].size.y - 140;
    EXPECT_GE(extra, 0);
    EXPECT_GE(seen.infoControls[3].size.y, seen.creditsNeeded) << "the last lines are cut off";
    // With a credits box 160 pixels high, extra is 20: the link is expected at y 200 and the logo
    // at y 225, while the controls above keep their places.
    const ControlSeen want[] = {
        {"text", "staticText", {10, 10}, {232, 18}, 0},
        {"text", "staticText", {232, 10}, {232, 18}, wxALIGN_RIGHT},
        {"line", "staticLine", {10, 30}, {465, 2}, wxLI_HORIZONTAL},
        {"text", "staticText", {10, 38}, {465, 140 + extra}, 0},
        {"hyperlink", "hyperlink", {10, 180 + extra}, {465, 18}, wxHL_DEFAULT_STYLE},
        {"bitmap", "staticBitmap", {178, 205 + extra}, {128, 128}, 0},
    };
    for (size_t i = 0; i < std::size(want); ++i)
    {
        SCOPED_TRACE(i);
        const ControlSeen& got = seen.infoControls[i];
        EXPECT_EQ(want[i].kind, got.kind);
        EXPECT_EQ(want[i].name, got.name);
        EXPECT_EQ(want[i].position, got.position);
        EXPECT_EQ(want[i].size, got.size);
        // wx adds style bits of its own (e.g. wxFULL_REPAINT_ON_RESIZE); the given ones stay.
        EXPECT_EQ(want[i].style, got.style & want[i].style);
    }
}

TEST_F(AboutDialogTest, InfoPageShowsVersionStampCreditsLinkAndLogo)
{
    const AboutSeen seen = OpenAbout();
    EXPECT_EQ("Z  E  L  K :: 1.0.14", seen.heading);

    // __DATE__ and __TIME__: "Mar 22 2009 22:23:11", the day padded with a blank.
    wxRegEx stampForm("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([ 1-3][0-9]) "
                      "[0-9]{4} ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$",
                      wxRE_EXTENDED);
    ASSERT_TRUE(stampForm.IsValid());
    EXPECT_TRUE(stampForm.Matches(seen.stamp)) << seen.stamp;

    // Ten lines: three of them empty, the last naming the program and its years.
    const wxArrayString lines = wxSplit(seen.credits, '\n', '\0');
    // wxSplit keeps empty pieces, so the empty lines count towards the ten.
    ASSERT_EQ(10u, lines.size()) << seen.credits;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Counted from 0, so these are the second, sixth and ninth lines.
        const bool wantEmpty = i == 1 || i == 5 || i == 8;
        EXPECT_EQ(wantEmpty, lines[i].empty()) << lines[i];
    }
    EXPECT_TRUE(lines[9].Contains("Zelk")) << lines[9];
    EXPECT_TRUE(lines[9].Contains("2008")) << lines[9];
    EXPECT_TRUE(lines[9].Contains("2009")) << lines[9];

    EXPECT_EQ("Homepage", seen.linkLabel);
    EXPECT_EQ(kHomepageUrl, seen.linkUrl);
    EXPECT_TRUE(seen.linkUrl.StartsWith("https://")) << seen.linkUrl;

    EXPECT_TRUE(seen.logoOk);
    EXPECT_EQ(wxSize(128, 128), seen.logoSize);
}

// What a text page shows for the bytes of its file.
struct TextCase
{
    const char* what;
    std::string bytes;
    wxString shown;
};

// Whatever the line ends in the file, the page shows plain LF, and a last line without an end gets
// one. An empty file stays empty and gains no line.
TEST_F(AboutDialogTest, TextPagesShowEveryLineOfTheirFile)
{
    const TextCase kCases[] = {
        {"LF", "Zelk\nzweite Zeile\n", "Zelk\nzweite Zeile\n"},
        {"CR LF", "eins\r\nzwei\r\n\r\ndrei\r\n", "eins\nzwei\n\ndrei\n"},
        {"CR", "alt\rMac\r", "alt\nMac\n"},
        {"last line without line end", "erste\nletzte", "erste\nletzte\n"},
        {"single line without line end", "nur eine", "nur eine\n"},
        {"empty file", "", ""},
    };
    for (const TextCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        WriteFile("readme.txt", c.bytes);
        // The extra first line makes the two files differ, so pages that were mixed up would be
        // noticed.
        WriteFile("changelog.txt", "1.0.14\n" + c.bytes);
        const AboutSeen seen = OpenAbout();
        ASSERT_EQ(2u, seen.textPages.size());
        EXPECT_EQ(c.shown, seen.textPages[0].value);
        EXPECT_EQ("1.0.14\n" + c.shown, seen.textPages[1].value);
    }
}

TEST_F(AboutDialogTest, TextPagesAreReadOnlyAndStartAtTheTop)
{
    // 200 lines are far more than a page can show, so the check on the insertion point means
    // something: filling a control by appending would leave it at the end.
    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "Zeile " + std::to_string(i) + "\n";
    WriteFile("readme.txt", longText);
    WriteFile("changelog.txt", longText);

    const AboutSeen seen = OpenAbout();
    ASSERT_EQ(2u, seen.textPages.size());
    ASSERT_EQ(6u, seen.infoControls.size());
    // The same growth as in the layout test: a credits box of 160 pixels gives pages 367 high
    // instead of 347.
    const int extra = seen.infoControls[3].size.y - 140; // the pages grow with the credits
    for (const TextPageSeen& page : seen.textPages)
    {
        EXPECT_EQ("text", page.name);
        EXPECT_EQ(wxSize(485, 347 + extra), page.size);
        EXPECT_FALSE(page.editable);
        EXPECT_EQ(0, page.insertionPoint);
        EXPECT_TRUE(page.value.StartsWith("Zeile 0\nZeile 1\n"));
    }
}

TEST_F(AboutDialogTest, MissingFilesLeaveEmptyPagesAndTheDialogStillOpens)
{
    // Created before the dialog so that it catches the messages about the two files, which the
    // fixture's empty directory does not have.
    LogCollector log;
    const AboutSeen seen = OpenAbout();
    EXPECT_EQ((std::vector<wxString>{"Info", "Readme", "Version"}), seen.pageLabels);
    EXPECT_EQ("Z  E  L  K :: 1.0.14", seen.heading);
    ASSERT_EQ(2u, seen.textPages.size());
    EXPECT_EQ("", seen.textPages[0].value);
    EXPECT_EQ("", seen.textPages[1].value);
    // The toolkit names both files it could not open; the program adds nothing.
    EXPECT_TRUE(log.Text().Contains("readme.txt")) << log.Text();
    EXPECT_TRUE(log.Text().Contains("changelog.txt")) << log.Text();
}

TEST_F(AboutDialogTest, EachOpeningReadsTheFilesAgain)
{
    WriteFile("readme.txt", "alte Fassung\n");
    WriteFile("changelog.txt", "1.0.13\n");
    const AboutSeen first = OpenAbout();

    WriteFile("readme.txt", "neue Fassung\nmit zwei Zeilen\n");
    // One file changed and one removed: text kept from the first opening would show up on either
    // page.
    wxRemoveFile(m_dir + "/changelog.txt");
    const AboutSeen second = OpenAbout();

    ASSERT_EQ(2u, first.textPages.size());
    ASSERT_EQ(2u, second.textPages.size());
    EXPECT_EQ("alte Fassung\n", first.textPages[0].value);
    EXPECT_EQ("1.0.13\n", first.textPages[1].value);
    EXPECT_EQ("neue Fassung\nmit zwei Zeilen\n", second.textPages[0].value);
    EXPECT_EQ("", second.textPages[1].value);
}

// The files are decoded in the local encoding, which is UTF-8 on a usual Linux desktop.
TEST_F(AboutDialogTest, UmlautsOfUtf8FilesSurviveInUtf8Locale)
{
    if (wxLocale::GetSystemEncoding() != wxFONTENCODING_UTF8)
        GTEST_SKIP() << "the local encoding is not UTF-8";
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, \x9f and the letter e would be read as a single, too large number.
    WriteFile("readme.txt", "Gr\xc3\xb6\xc3\x9f"
                            "e \xc3\xa4ndern\n");
    const AboutSeen seen = OpenAbout();
    ASSERT_EQ(2u, seen.textPages.size());
    EXPECT_EQ(wxString(L"Gr\u00f6\u00dfe \u00e4ndern\n"), seen.textPages[0].value);
}

// The copies the build puts into the tests' working directory are what users see in the
// dialog: UTF-8, with the six options in the read-me and this version in the change history.
TEST(AboutTexts, ShippedFilesDescribeThisVersion)
{
    // Not part of the fixture: this test must run in the directory the program was started in,
    // where the fixture's TearDown returns to after each of its tests.
    struct Shipped
    {
        const char* name;
        std::vector<const char*> mustContain;
    };
    const Shipped kFiles[] = {
        {"readme.txt",
         {"Zelk", "--folder", "--loadpicture", "--time", "--subdirs", "--minimize", "--exit",
          "Zelk_Settings.ini"}},
        {"changelog.txt", {"1.0.14", "1.0.0"}},
    };
    for (const Shipped& file : kFiles)
    {
        SCOPED_TRACE(file.name);
        std::ifstream in(file.name, std::ios::binary);
        ASSERT_TRUE(in.good()) << "not in " << wxGetCwd();
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // FromUTF8 returns an empty string for bytes that are not valid UTF-8, so the one check
        // below covers an empty file and a wrong encoding.
        const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        ASSERT_FALSE(text.empty()) << "empty or not UTF-8";
        for (const char* part : file.mustContain)
            EXPECT_TRUE(text.Contains(part)) << part;
    }
}
} // namespace
