#include "core/app/change_wallpaper.h"
#include "core/app/start_up.h"
#include "core/engine/native_path.h"
#include "core/engine/picture_choice.h"
#include "dialog_recorder.h"
#include "test_app_state.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/stattext.h>

// Regression: a folder name that is not valid UTF-8 was dropped from the command line (or not
// found), the user got a box, and the stored folder was used instead.
TEST(FolderOption, TakesAFolderNameThatIsNotUtf8ByItsBytes)
{
    TestAppState state;
    DialogRecorder dialogs;
    // "Bücher" in Latin-1, as an older system or a copied archive leaves it.
    const std::string folder = state.Dir().Folder("B\xfc"
                                                  "cher");
    const std::string picture = folder + "/blau.jpg";
    test_pictures::WriteFile(picture, test_pictures::Jpeg(8, 8,
                                                          [](int, int) {
                                                              return test_pictures::Rgb{0, 0, 255};
                                                          }));
    CreateMainWindow();

    std::string program = "zelk", option = "-f", value = folder;
    char* argv[] = {program.data(), option.data(), value.data(), nullptr};
    CommandLineArguments arguments(3, argv);
    Options.SetCmdLine(arguments.Count(), arguments.Values());
    ASSERT_EQ(0, Options.Parse(false));
    TakeFolderOption(true);

    EXPECT_TRUE(dialogs.Dialogs().empty()) << "box: " << dialogs.Dialogs()[0].message;
    EXPECT_EQ(folder, ToNativePath(LastFolder));
    EXPECT_EQ(folder, ToNativePath(FolderLabel->GetLabel()));
    // A later start reads it back from the settings file and finds the same folder.
    EXPECT_EQ(folder, ToNativePath(state.StoredText(wxT("Last/LastFolder"))));
    ChangeWallpaper(kRandomPicture, wxEmptyString);
    EXPECT_EQ(std::vector<std::string>{picture}, state.wallpaper.applied);
}
