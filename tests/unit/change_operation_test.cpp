/*
 * Runs a whole wallpaper change against a temporary folder, with a setter that records paths
 * instead of touching the desktop. The tests follow a request from opening the folder through
 * choosing a picture to applying it, and check the outcome reported at each point where it can
 * end.
 */
#include "core/engine/change_operation.h"
#include "scripted_random.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace
{
// Records the paths it is asked to apply; can be told to fail.
struct RecordingSetter
{
    std::vector<std::string> applied;
    bool fail = false;
    int code = 0;

    // The returned function keeps a pointer to this object, so the recorder must outlive it. It
    // records the path before deciding the result, so refused calls are listed too, and it reads
    // fail and code at the time of the call.
    WallpaperSetter AsSetter()
    {
        return [this](const std::string& path)
        {
            applied.push_back(path);
            return fail ? WallpaperResult::Failure(code, "refused") : WallpaperResult::Success();
        };
    }
};

// In these tests a name is passed only together with number -2, which selects the picture by that
// name.
ChangeRequest RequestFor(const std::string& folder, int number, const std::string& name = "")
{
    ChangeRequest request;
    request.folder = folder;
    request.number = number;
    request.fileName = name;
    request.lastNumber = -2;
    return request;
}
} // namespace

TEST(ChangeOperation, ReportsAFolderThatDoesNotOpenAndAnEmptyOne)
{
    TempDir dir;
    RecordingSetter setter;
    ScriptedRandom random({});

    const ChangeOutcome missing =
        RunChange(RequestFor(dir / "gone", -3), random, setter.AsSetter());
    EXPECT_EQ(ChangeStatus::FolderNotOpened, missing.status);

    // The folder now has a file but no picture, which must be told apart from a folder that cannot
    // be opened.
    dir.File("readme.txt");
    const ChangeOutcome empty = RunChange(RequestFor(dir.Path(), -3), random, setter.AsSetter());
    EXPECT_EQ(ChangeStatus::NoPictures, empty.status);
    EXPECT_TRUE(setter.applied.empty());
}

TEST(ChangeOperation, AppliesTheChosenPictureAndReportsItsPosition)
{
    TempDir dir;
    const std::string only = dir.File("only.jpg");
    RecordingSetter setter;
    ScriptedRandom random({});

    const ChangeOutcome outcome = RunChange(RequestFor(dir.Path(), -3), random, setter.AsSetter());
    EXPECT_EQ(ChangeStatus::Applied, outcome.status);
    EXPECT_EQ(0, outcome.number);
    EXPECT_EQ(1, outcome.count);
    EXPECT_EQ((std::vector<std::string>{only}), setter.applied);
}

TEST(ChangeOperation, FindsAFileByNameAlsoWhenTheFolderEndsInASlash)
{
    TempDir dir;
    dir.File("a.jpg");
    const std::string wanted = dir.File("b.bmp");
    RecordingSetter setter;
    ScriptedRandom random({});

    const ChangeOutcome outcome =
        RunChange(RequestFor(dir.Path() + "/", -2, "b.bmp"), random, setter.AsSetter());
    // Positions count from zero: a.jpg is 0 and b.bmp is 1.
    EXPECT_EQ(1, outcome.number);
    EXPECT_EQ(wanted, setter.applied.at(0));
}

TEST(ChangeOperation, PassesOnTheErrorCodeOfAFailedCall)
{
    TempDir dir;
    dir.File("a.jpg");
    RecordingSetter setter;
    setter.fail = true;
    setter.code = 13;
    ScriptedRandom random({});

    const ChangeOutcome outcome = RunChange(RequestFor(dir.Path(), 0), random, setter.AsSetter());
    EXPECT_EQ(ChangeStatus::ApplyFailed, outcome.status);
    EXPECT_EQ(13, outcome.errorCode);
    // The path is reported even though applying it failed.
    EXPECT_EQ(dir / "a.jpg", outcome.path);
}
