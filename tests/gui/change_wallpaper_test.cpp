/*
 * Checks what a picture change leaves behind: the paths handed to the wallpaper call, the window
 * title, the status field, the tray tooltip, the number in memory and the number in the settings.
 * The fixture pairs a test application state, whose wallpaper call can be told to fail, with a
 * recorder that answers dialogs. Most tests build the main window, click an arrow and then compare
 * these places. One calls ChangeWallpaper directly without a window, and the last one uses the
 * real desktop call and reads the result back from the X server.
 */
#include "core/app/change_wallpaper.h"
#include "core/app/message_box.h"
#include "core/engine/picture_choice.h"
#include "core/engine/picture_list.h"
#include "dialog_recorder.h"
#include "gui/toolkit_boxes.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

namespace
{
class ChangeWallpaperTest : public ::testing::Test
{
  protected:
    // Three pictures; the tests read their order from the picture list, since it follows the
    // file system.
    void AddThreePictures()
    {
        // The mixed endings matter: the count check below holds only if the list takes .jpg and
        // upper-case .BMP as well as .bmp.
        state.AddPicture("a.bmp");
        state.AddPicture("b.jpg");
        state.AddPicture("c.BMP");
        pictures = ListPictures(state.Pictures(), false, true);
        ASSERT_EQ(3u, pictures.size());
    }

    // Builds the expected title from the part after the last slash, so "/tmp/a.bmp" gives "Zelk <<
    // a.bmp >>". Without a slash rfind returns npos, adding 1 wraps to 0 and the whole text is
    // used.
    static wxString TitleFor(const std::string& path)
    {
        return wxT("Zelk << ") + wxString::FromUTF8(path.substr(path.rfind('/') + 1)) + wxT(" >>");
    }

    // Declared before the recorder, so it is built first and destroyed last. GoogleTest makes a
    // new fixture for each test, so recorded calls and dialogs start empty.
    TestAppState state;
    DialogRecorder dialogs;
    std::vector<std::string> pictures;
};
} // namespace

TEST_F(ChangeWallpaperTest, SuccessfulChangeIsShownAndStoredAtOnce)
{
    AddThreePictures();
    MyFrame* frame = CreateMainWindow();

    // Without a stored number ">>" asks for the last picture.
    ClickButton(*frame, ID_NextPicture);
    ASSERT_EQ(std::vector<std::string>{pictures[2]}, state.wallpaper.applied);
    EXPECT_EQ(TitleFor(pictures[2]), AppTitle);
    EXPECT_EQ(AppTitle, frame->GetTitle());
    // The status field counts from 1 while LastNumber and the stored number count from 0: index 2
    // shows as "3/3" and is stored as "2".
    EXPECT_EQ(wxT("3/3"), StatusField(1));
    EXPECT_EQ(AppTitle, SeeTrayIcon().tooltip);
    EXPECT_EQ(2, LastNumber);
    EXPECT_EQ(wxT("2"), state.StoredText(wxT("Last/LastNumber")));

    // The recorded calls are not cleared in between, so this second change is found at index 1.
    ClickButton(*frame, ID_PreviousPicture);
    ASSERT_EQ(2u, state.wallpaper.applied.size());
    EXPECT_EQ(pictures[1], state.wallpaper.applied[1]);
    EXPECT_EQ(TitleFor(pictures[1]), frame->GetTitle());
    EXPECT_EQ(wxT("2/3"), StatusField(1));
    EXPECT_EQ(wxT("1"), state.StoredText(wxT("Last/LastNumber")));
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(ChangeWallpaperTest, ArrowsStepAndWrapAround)
{
    AddThreePictures();
    MyFrame* frame = CreateMainWindow();
    struct Case
    {
        int lastNumber;
        int button;
        int wantIndex;
    };
    // Each row is start number, button, expected index. With three pictures, next from 2 wraps to
    // 0 and previous from 0 wraps to 2. The start number -2 is not stepped arithmetically, which
    // would give -1; it leads to the last picture, index 2.
    const Case cases[] = {
        {0, ID_NextPicture, 1},     {1, ID_NextPicture, 2},     {2, ID_NextPicture, 0},
        {2, ID_PreviousPicture, 1}, {0, ID_PreviousPicture, 2}, {-2, ID_NextPicture, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.lastNumber << " button " << c.button);
        // Setting the number by hand makes each row independent of where the previous click ended.
        LastNumber = c.lastNumber;
        state.wallpaper.applied.clear();
        ClickButton(*frame, c.button);
        ASSERT_EQ(1u, state.wallpaper.applied.size());
        EXPECT_EQ(pictures[c.wantIndex], state.wallpaper.applied[0]);
        EXPECT_EQ(c.wantIndex, LastNumber);
        EXPECT_EQ(wxString::Format(wxT("%d/3"), c.wantIndex + 1), StatusField(1));
    }
}

// With two pictures, never repeating the shown one means strict alternation. Six rounds give five
// neighbouring pairs; a fair coin toss per round would pass all five only once in 32 runs.
TEST_F(ChangeWallpaperTest, RefreshFromMenuAndButtonAlternatesBetweenTwoPictures)
{
    state.AddPicture("eins.jpg");
    state.AddPicture("zwei.bmp");
    MyFrame* frame = CreateMainWindow();
    for (int round = 0; round < 6; ++round)
    {
        // Even rounds use the button and odd rounds the menu, so each comparison spans both ways
        // in and fails if they do not share what was shown last.
        if (round % 2 == 0)
            ClickButton(*frame, ID_Refresh);
        else
            ChooseMenu(*frame, ID_Refresh);
    }
    const std::vector<std::string>& applied = state.wallpaper.applied;
    ASSERT_EQ(6u, applied.size());
    for (size_t i = 1; i < applied.size(); ++i)
        EXPECT_NE(applied[i - 1], applied[i]) << i;
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(ChangeWallpaperTest, FailureShowsItsBoxAndKeepsTheShownState)
{
    // Has to run before the table below is built, because its rows copy pictures[2] into the
    // expected messages.
    AddThreePictures();
    // A folder that exists but holds only a text file, to tell "no pictures" apart from "missing
    // folder".
    const std::string empty = state.Dir().Folder("leer");
    state.Dir().File("leer/notiz.txt");
    struct Case
    {
        const char* what;
        std::string folder; // empty: the picture folder
        int failCode;       // -1: the wallpaper call succeeds
        wxString message;
        wxString caption;
        long style;
        // The last three fields have defaults, so a row may end after its style. Such a row gives
        // no reason and expects an empty secondary text.
        FailureReason reason = FailureReason::NotGiven; // what the wallpaper call says
        std::vector<std::string> reasonArguments = {};
        wxString extended = {}; // the box's secondary text
    };
    const Case cases[] = {
        {"missing folder", state.Dir() / "fehlt", -1, L"Verzeichnis konnte nicht geöffnet werden",
         L"Zelk Warnung", wxOK | wxICON_INFORMATION},
        {"no pictures", empty, -1, L"Keine Bilder Vorhanden!", L"oO", wxOK | wxICON_EXCLAMATION},
        {"picture not found",
         "",
         2,
         wxT("Es ist ein Fehler aufgetreten:\n") + wxString::FromUTF8(pictures[2]) +
             wxT("\n\nFehler Nummer: 2\n\n2 - Bild nicht gefunden\n0 - anderer Fehler"),
         wxT("Fehler Nummer: 2"),
         wxOK | wxICON_ERROR,
         FailureReason::PictureMissing,
         {},
         wxT("Die Bilddatei existiert nicht.")},
        // The reason stays one line, also where a service's own message brings line breaks.
        {"desktop refused",
         "",
         0,
         wxT("Es ist ein Fehler aufgetreten:\n") + wxString::FromUTF8(pictures[2]) +
             wxT("\n\nFehler Nummer: 0\n\n2 - Bild nicht gefunden\n0 - anderer Fehler"),
         wxT("Fehler Nummer: 0"),
         wxOK | wxICON_ERROR,
         FailureReason::XfconfError,
         {"GetAllProperties:\nTimeout was reached\n"},
         L"xfconfd meldet einen Fehler: GetAllProperties: Timeout was reached"},
        {"reason without words", "", 0,
         wxT("Es ist ein Fehler aufgetreten:\n") + wxString::FromUTF8(pictures[2]) +
             wxT("\n\nFehler Nummer: 0\n\n2 - Bild nicht gefunden\n0 - anderer Fehler"),
         wxT("Fehler Nummer: 0"), wxOK | wxICON_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MyFrame* frame = CreateMainWindow();
        // The state outlives the loop, and an earlier row may have left the folder pointing at a
        // missing or empty one.
        LastFolder = wxString::FromUTF8(state.Pictures());
        LastNumber = 0;
        ClickButton(*frame, ID_NextPicture); // a good change first: picture 1
        const wxString title = frame->GetTitle();
        ASSERT_EQ(TitleFor(pictures[1]), title);

        if (!c.folder.empty())
            LastFolder = wxString::FromUTF8(c.folder);
        // Armed only after the good change, since the failure applies to the next call and the
        // first click would otherwise use it up.
        if (c.failCode >= 0)
            state.wallpaper.FailNext(c.failCode, c.reason, c.reasonArguments);
        dialogs.Clear();
        // This step goes from picture 1 to picture 2, which is why the error messages name
        // pictures[2].
        ClickButton(*frame, ID_NextPicture);

        ASSERT_EQ(1u, dialogs.Dialogs().size());
        const RecordedDialog& box = dialogs.Dialogs()[0];
        EXPECT_EQ("message", box.kind);
        EXPECT_EQ(c.message, box.message);
        EXPECT_EQ(c.caption, box.title);
        // Only the button and icon bits are compared; other style bits may vary.
        EXPECT_EQ(c.style, box.style & (wxOK | wxICON_MASK));
        EXPECT_EQ(c.extended, box.extended);
        // From here on everything must still describe picture 1: index 1, shown as "2/3", in the
        // window, the tray and the settings.
        EXPECT_EQ(title, frame->GetTitle());
        EXPECT_EQ(title, AppTitle);
        EXPECT_EQ(wxT("2/3"), StatusField(1));
        EXPECT_EQ(title, SeeTrayIcon().tooltip);
        EXPECT_EQ(1, LastNumber);
        EXPECT_EQ(wxT("1"), state.StoredText(wxT("Last/LastNumber")));
        TestAppState::CloseAllWindows();
    }
}

TEST_F(ChangeWallpaperTest, BoxKeptWithoutTheToolkitKeepsItsReason)
{
    // As in the window-less exit switch: no toolkit yet, so the box is kept for later.
    AddThreePictures();
    ShowMessageBoxesWith(nullptr);
    state.wallpaper.FailNext(0, FailureReason::ServiceNotAvailable, {"XFCE", "xfconfd"});
    // Any of the three pictures will do, as the checks look only at the caption and the reason.
    ChangeWallpaper(kRandomPicture, wxEmptyString);
    std::vector<MessageBoxRequest> kept = TakeKeptMessageBoxes();
    // Put back before the first ASSERT, which leaves the test on failure and would otherwise leave
    // later tests without toolkit boxes.
    UseToolkitMessageBoxes();
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(wxT("Fehler Nummer: 0"), kept[0].caption);
    EXPECT_EQ(wxString::FromUTF8("XFCE erkannt, aber xfconfd ist nicht verfügbar."),
              kept[0].extendedText);
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(ChangeWallpaperTest, AfterAFailedCallTheNextStepStartsFromTheOldPicture)
{
    AddThreePictures();
    MyFrame* frame = CreateMainWindow();
    LastNumber = 0;
    state.wallpaper.FailNext(0);
    ClickButton(*frame, ID_NextPicture);
    EXPECT_EQ(0, LastNumber);
    ClickButton(*frame, ID_NextPicture);
    // The failed attempt is recorded too. Both clicks start from number 0 and so ask for index 1;
    // had the failure moved the number on, the second entry would be pictures[2].
    const std::vector<std::string> want = {pictures[1], pictures[1]};
    EXPECT_EQ(want, state.wallpaper.applied);
    EXPECT_EQ(1, LastNumber);
    EXPECT_EQ(1u, dialogs.Dialogs().size());
}

TEST_F(ChangeWallpaperTest, FailedSettingsWriteShowsTheWarning)
{
    AddThreePictures();
    struct Case
    {
        const char* what;
        std::string settingsFile;
    };
    const Case cases[] = {
        {"the settings file is a folder", state.Dir().Folder("als-ordner.ini")},
        {"its folder is missing", state.Dir() / "fehlt/Zelk_Settings.ini"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        state.OpenSettingsOn(c.settingsFile);
        MyFrame* frame = CreateMainWindow();
        LastNumber = 0;
        // Drops the box of the previous row, so that the count below covers this click alone.
        dialogs.Clear();
        ClickButton(*frame, ID_NextPicture);

        ASSERT_EQ(1u, dialogs.Dialogs().size());
        const RecordedDialog& box = dialogs.Dialogs()[0];
        EXPECT_EQ(wxT("Speichern fehlgeschlagen!"), box.message);
        EXPECT_EQ(wxT("Zelk Warnung"), box.title);
        EXPECT_EQ(wxOK | wxICON_ERROR, box.style & (wxOK | wxICON_MASK));
        // The change itself took place and the program goes on with the new number.
        EXPECT_EQ(TitleFor(pictures[1]), frame->GetTitle());
        EXPECT_EQ(1, LastNumber);
        TestAppState::CloseAllWindows();
    }
}

TEST_F(ChangeWallpaperTest, RealDesktopCallSetsTheRootWindowPicture)
{
    // Under a bare Xvfb the program paints the X root window.
    AddThreePictures();
    state.wallpaper.UseRealDesktop();
    // Both variables may be inherited from the session that runs the tests. Removing them lasts
    // for the rest of the test process.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    MyFrame* frame = CreateMainWindow();
    ClickButton(*frame, ID_NextPicture);
    // The streamed message is evaluated only when the assertion fails, and then a first dialog
    // exists.
    ASSERT_TRUE(dialogs.Dialogs().empty()) << dialogs.Dialogs()[0].message;
    EXPECT_EQ(TitleFor(pictures[2]), frame->GetTitle());
    EXPECT_EQ(wxT("3/3"), StatusField(1));

    // A connection of the test's own, so the property is read from the server as another client
    // would see it.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    // True means the atom is looked up but not created, so None shows that no client has ever used
    // this name.
    const Atom rootPixmap = XInternAtom(display, "_XROOTPMAP_ID", True);
    ASSERT_NE(static_cast<Atom>(None), rootPixmap);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit item from offset 0 without deleting the property. The call also returns
    // Success when the property is missing or has another type, so the type and item count need
    // their own checks.
    ASSERT_EQ(Success, XGetWindowProperty(display, DefaultRootWindow(display), rootPixmap, 0, 1,
                                          False, XA_PIXMAP, &type, &format, &items, &after, &data));
    EXPECT_EQ(static_cast<Atom>(XA_PIXMAP), type);
    EXPECT_EQ(1u, items);
    // A missing property leaves no buffer to release.
    if (data)
        XFree(data);
    XCloseDisplay(display);
}
