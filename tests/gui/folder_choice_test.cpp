/*
 * Checks how the folder and file dialogs of the main window change the picture folder, and what a
 * chosen file does to the wallpaper. A test queues an answer in the recorder, clicks the button
 * and compares the folder in memory, on the label and in the settings; with no answer queued the
 * recorder cancels. Choosing a folder only switches to it, while choosing a file also switches to
 * the file's folder and applies a picture from there. The last test reads the filters out of the
 * live GTK chooser.
 */
#include "core/engine/picture_list.h"
#include "dialog_recorder.h"
#include "gui/window_ids.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/stattext.h>

namespace
{
// Pairs of label and pattern separated by "|": three filters, the first covering both types. The
// filter test relies on this order.
const wxString kPictureWildcard =
    wxT("Hintergrundbilder (*.bmp;*.jpg)|*.bmp;*.jpg|BMP (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");

class FolderChoiceTest : public ::testing::Test
{
  protected:
    // Runs after the members are built, so LastFolder already holds the value set up by the test
    // state. It is kept here because the tests change LastFolder.
    void SetUp() override
    {
        startFolder = LastFolder;
        frame = CreateMainWindow();
        // A native dialog is transient for its parent only while the parent is on screen.
        frame->Show();
    }

    void ExpectFolderUnchanged()
    {
        EXPECT_EQ(startFolder, LastFolder);
        EXPECT_EQ(startFolder, FolderLabel->GetLabel());
        EXPECT_EQ(wxT("<none>"), state.StoredText(wxT("Last/LastFolder")));
    }

    TestAppState state;
    DialogRecorder dialogs;
    wxString startFolder;
    MyFrame* frame = nullptr;
};
} // namespace

TEST_F(FolderChoiceTest, FolderDialogOkMakesItThePictureFolder)
{
    const wxString chosen = wxString::FromUTF8(state.Dir().Folder("Urlaub 2024"));
    // Queued before the click, because the dialog is opened and answered within it.
    dialogs.AnswerDirWith(chosen);
    ClickButton(*frame, ID_ChooseFolder);

    ASSERT_EQ(1u, dialogs.Dialogs().size());
    const RecordedDialog& dialog = dialogs.Dialogs()[0];
    EXPECT_EQ("dir", dialog.kind);
    EXPECT_EQ(wxString(L"Wähle einen Ordner"), dialog.title);
    EXPECT_EQ(frame->GetHandle(), dialog.owner);
    EXPECT_TRUE(dialog.style & wxDD_DIR_MUST_EXIST);
    EXPECT_EQ(startFolder, dialog.startFolder);

    EXPECT_EQ(chosen, LastFolder);
    EXPECT_EQ(chosen, FolderLabel->GetLabel());
    EXPECT_EQ(chosen, state.StoredText(wxT("Last/LastFolder")));
    // Switching the folder alone must not change the wallpaper.
    EXPECT_TRUE(state.wallpaper.applied.empty());
}

TEST_F(FolderChoiceTest, CancelledDialogsChangeNothing)
{
    // No answer is queued for either dialog, so the recorder returns cancel for both.
    ClickButton(*frame, ID_ChooseFolder);
    ClickButton(*frame, ID_ChooseFile);
    ASSERT_EQ(2u, dialogs.Dialogs().size());
    EXPECT_EQ("dir", dialogs.Dialogs()[0].kind);
    EXPECT_EQ("file", dialogs.Dialogs()[1].kind);
    ExpectFolderUnchanged();
    EXPECT_TRUE(state.wallpaper.applied.empty());
    EXPECT_EQ(wxT("Zelk"), frame->GetTitle());
}

TEST_F(FolderChoiceTest, FileDialogOffersThePictureTypes)
{
    // The dialog is cancelled here as well, but the recorder notes its properties before it
    // answers.
    ClickButton(*frame, ID_ChooseFile);
    ASSERT_EQ(1u, dialogs.Dialogs().size());
    const RecordedDialog& dialog = dialogs.Dialogs()[0];
    EXPECT_EQ("file", dialog.kind);
    EXPECT_EQ(wxString(L"Wähle eine Datei"), dialog.title);
    EXPECT_EQ(frame->GetHandle(), dialog.owner);
    EXPECT_EQ(startFolder, dialog.startFolder);
    EXPECT_EQ(kPictureWildcard, dialog.wildcard);
    EXPECT_TRUE(dialog.style & wxFD_OPEN);
    EXPECT_TRUE(dialog.style & wxFD_FILE_MUST_EXIST);
}

TEST_F(FolderChoiceTest, FileDialogOkAppliesThePictureFromItsFolder)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> files; // below the picture folder
        std::string chosen;
        std::string wantFolder; // relative to the picture folder
        // A value of -2 expects the chosen file itself, at whatever index the list gives it. This
        // is needed because the order follows the file system.
        int wantIndex;          // index in the new folder's list; -1: no picture applied
        const wchar_t* wantBox; // nullptr: no box
    };
    const Case cases[] = {
        {"a picture of the folder", {"a.bmp", "b.jpg", "c.bmp"}, "b.jpg", "", -2, nullptr},
        {"a picture in a subfolder makes that the folder",
         {"a.bmp", "tief/x.jpg", "tief/y.BMP"},
         "tief/y.BMP",
         "tief",
         -2,
         nullptr},
        {"a hidden picture is not listed: picture 0",
         {".versteckt.bmp", "a.bmp", "b.bmp"},
         ".versteckt.bmp",
         "",
         0,
         nullptr},
        {"a folder without pictures",
         {"texte/notiz.txt"},
         "texte/notiz.txt",
         "texte",
         -1,
         L"Keine Bilder Vorhanden!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // It also replaces the folder the fixture started with, so the paths below come from this
        // object and not from the fixture's state.
        TestAppState fresh; // its own folder and settings for each case
        MyFrame* caseFrame = CreateMainWindow();
        for (const std::string& file : c.files)
        {
            // The length check keeps size() - 4 from wrapping around on short names. Text files go
            // through File(), whose path starts one level above the picture folder, hence the
            // "pictures/" prefix.
            if (file.size() > 4 && file.substr(file.size() - 4) == ".txt")
                fresh.Dir().File("pictures/" + file);
            else
                fresh.AddPicture(file);
        }
        const std::string chosen = fresh.Pictures() + "/" + c.chosen;
        // An empty name must not add a trailing slash, since the folder is compared as text.
        const std::string wantFolder =
            c.wantFolder.empty() ? fresh.Pictures() : fresh.Pictures() + "/" + c.wantFolder;
        // The recorder belongs to the fixture and is shared by the rows, so the previous row's
        // dialogs have to go first.
        dialogs.Clear();
        dialogs.AnswerFileWith(wxString::FromUTF8(chosen));
        ClickButton(*caseFrame, ID_ChooseFile);

        EXPECT_EQ(wxString::FromUTF8(wantFolder), LastFolder);
        EXPECT_EQ(LastFolder, FolderLabel->GetLabel());
        EXPECT_EQ(LastFolder, fresh.StoredText(wxT("Last/LastFolder")));
        ASSERT_FALSE(dialogs.Dialogs().empty());
        EXPECT_EQ("file", dialogs.Dialogs()[0].kind);
        if (c.wantBox)
        {
            // The file dialog comes first and the warning second. The new folder has been taken
            // over and stored by then, although no picture was applied.
            ASSERT_EQ(2u, dialogs.Dialogs().size());
            EXPECT_EQ(wxString(c.wantBox), dialogs.Dialogs()[1].message);
            EXPECT_TRUE(fresh.wallpaper.applied.empty());
            EXPECT_EQ(wxT("Zelk"), caseFrame->GetTitle());
        }
        else
        {
            EXPECT_EQ(1u, dialogs.Dialogs().size());
            // Listed afresh from the expected folder, with the same arguments as in the other
            // tests, to learn the order on this file system.
            const std::vector<std::string> list = ListPictures(wantFolder, false, true);
            const std::string want = c.wantIndex == -2 ? chosen : list.at(c.wantIndex);
            EXPECT_EQ(std::vector<std::string>{want}, fresh.wallpaper.applied);
            // If the picture is not in the list, this yields the list's size, which is no valid
            // index. For the second of three pictures it is 1, shown as "2/3".
            const int index =
                static_cast<int>(std::find(list.begin(), list.end(), want) - list.begin());
            EXPECT_EQ(index, LastNumber);
            EXPECT_EQ(wxString::Format(wxT("%d/%zu"), index + 1, list.size()), StatusField(1));
        }
        TestAppState::CloseAllWindows();
    }
}

TEST_F(FolderChoiceTest, FileFiltersMatchAnyLetterCase)
{
    // Read from the real GTK chooser the program built, while it is modal.
    struct Probe
    {
        const char* name;
        bool inAll, inBmp, inJpeg;
    };
    // "jpg" without a dot checks that the pattern wants a real ending, and "bild.png" that other
    // picture types stay out.
    const Probe probes[] = {
        {"foto.jpg", true, false, true},   {"FOTO.JPG", true, false, true},
        {"Foto.Jpg", true, false, true},   {"bild.bmp", true, true, false},
        {"Bild.BMP", true, true, false},   {"notiz.txt", false, false, false},
        {"bild.png", false, false, false}, {"jpg", false, false, false},
    };
    // Stays -1 if the inspection never runs, which differs from a chooser with 0 filters.
    int filtersSeen = -1;
    std::vector<std::vector<bool>> matches; // per filter, per probe
    // The callback captures local variables by reference. It runs inside the click below, while
    // they still exist, and must be set before it.
    dialogs.InspectFileDialogs(
        [&](wxFileDialog& dialog)
        {
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            filtersSeen = static_cast<int>(g_slist_length(filters));
            for (GSList* item = filters; item; item = item->next)
            {
                std::vector<bool> row;
                for (const Probe& probe : probes)
                {
                    GtkFileFilterInfo info{};
                    // Tells GTK which fields of the info are filled in; here the match rests on
                    // the display name alone.
                    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
                    info.display_name = probe.name;
                    row.push_back(gtk_file_filter_filter(GTK_FILE_FILTER(item->data), &info));
                }
                matches.push_back(row);
            }
            // Frees only the list nodes; the filters still belong to the chooser.
            g_slist_free(filters);
        });
    ClickButton(*frame, ID_ChooseFile);

    // Must hold before matches[0] to matches[2] are read, as there is one row per filter.
    ASSERT_EQ(3, filtersSeen);
    for (size_t i = 0; i < std::size(probes); ++i)
    {
        SCOPED_TRACE(probes[i].name);
        // The first index is the filter in wildcard order, the second the probe. "FOTO.JPG" has to
        // match filters 0 and 2 but not 1.
        EXPECT_EQ(probes[i].inAll, matches[0][i]);
        EXPECT_EQ(probes[i].inBmp, matches[1][i]);
        EXPECT_EQ(probes[i].inJpeg, matches[2][i]);
    }
}
