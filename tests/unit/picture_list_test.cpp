/*
 * Checks path joining and the search for pictures against real files in a temporary folder.
 * ListPictures takes the folder, whether to walk subfolders, and whether to include JPEGs beside
 * the bitmaps. Expectations use relative paths: exact lists where the order is fixed, and Contains
 * where the file system decides it.
 */
#include "core/engine/picture_list.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// Strips the temporary folder so that expectations read as relative paths.
std::vector<std::string> Relative(const TempDir& dir, std::vector<std::string> list)
{
    // The extra 1 drops the slash after the folder: with "/tmp/x", of length 6, "/tmp/x/a.jpg"
    // becomes "a.jpg". This relies on the folder's path having no slash at its end.
    for (std::string& path : list)
        path = path.substr(dir.Path().size() + 1);
    return list;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

TEST(JoinPath, NeverDoublesOrDropsTheSeparator)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* want;
    };
    // Slashes at the end of the folder shrink to one, however many there are, while the root keeps
    // its only one.
    const Case cases[] = {{"/pics", "a.jpg", "/pics/a.jpg"},
                          {"/pics/", "a.jpg", "/pics/a.jpg"},
                          {"/pics//", "a.jpg", "/pics/a.jpg"},
                          {"/", "a.jpg", "/a.jpg"},
                          {"rel", "a.jpg", "rel/a.jpg"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.want, JoinPath(c.folder, c.name));
    }
}

TEST(PictureList, ListsJpegsBeforeBitmapsInAnyLetterCase)
{
    TempDir dir;
    dir.File("a.bmp");
    dir.File("FOTO.JPG");
    dir.File("Bild.Bmp");
    dir.File("b.jpg");
    dir.File("notes.txt");
    dir.File("c.jpeg"); // not one of the two patterns
    dir.File("x.jpg.txt");

    const auto list = Relative(dir, ListPictures(dir.Path(), false, true));
    // Must be an ASSERT: the lines below index the first four entries.
    ASSERT_EQ(4u, list.size());
    // Directory order is the file system's; only the blocks are fixed.
    EXPECT_TRUE(Contains({list[0], list[1]}, "FOTO.JPG"));
    EXPECT_TRUE(Contains({list[0], list[1]}, "b.jpg"));
    EXPECT_TRUE(Contains({list[2], list[3]}, "a.bmp"));
    EXPECT_TRUE(Contains({list[2], list[3]}, "Bild.Bmp"));

    const auto bitmapsOnly = Relative(dir, ListPictures(dir.Path(), false, false));
    EXPECT_EQ(2u, bitmapsOnly.size());
    EXPECT_FALSE(Contains(bitmapsOnly, "b.jpg"));
}

TEST(PictureList, WalksSubfoldersBeforeAFoldersOwnFiles)
{
    TempDir dir;
    dir.File("top.jpg");
    dir.File("top.bmp");
    dir.File("sub/deep/d.jpg");
    dir.File("sub/s.jpg");
    dir.File("sub/s.bmp");

    const auto flat = Relative(dir, ListPictures(dir.Path(), false, true));
    EXPECT_EQ((std::vector<std::string>{"top.jpg", "top.bmp"}), flat);

    const auto tree = Relative(dir, ListPictures(dir.Path(), true, true));
    // JPEGs of the whole tree come first, then its bitmaps, which is why top.jpg stands before
    // sub/s.bmp. Within each block the deepest folder comes first.
    EXPECT_EQ((std::vector<std::string>{"sub/deep/d.jpg", "sub/s.jpg", "top.jpg", "sub/s.bmp",
                                        "top.bmp"}),
              tree);
}

TEST(PictureList, SkipsHiddenFilesAndFolders)
{
    TempDir dir;
    dir.File(".hidden.jpg");
    dir.File(".secret/in.jpg");
    dir.File("seen.jpg");
    // Subfolders are walked here, so in.jpg is left out because its folder is hidden, although its
    // own name is not.
    EXPECT_EQ((std::vector<std::string>{"seen.jpg"}),
              Relative(dir, ListPictures(dir.Path(), true, true)));
}

TEST(PictureList, DirectoriesAndOtherEntriesNamedLikePicturesAreNotListed)
{
    TempDir dir;
    dir.Folder("folder.jpg");
    // The name alone matches the bitmap pattern; the entry has to be dropped for its type.
    mkfifo((dir / "pipe.bmp").c_str(), 0644);
    EXPECT_TRUE(ListPictures(dir.Path(), false, true).empty());
}

TEST(PictureList, ListsLinkedFilesButWalksALinkedFolderOnlyOnce)
{
    TempDir dir;
    dir.File("real/a.jpg");
    ASSERT_EQ(0, symlink((dir / "real/a.jpg").c_str(), (dir / "link.jpg").c_str()));
    ASSERT_EQ(0, symlink("/nonexistent/gone.jpg", (dir / "dangling.jpg").c_str()));
    // A link back to the top: without the guard the walk repeats until the kernel refuses.
    ASSERT_EQ(0, symlink(dir.Path().c_str(), (dir / "real/loop").c_str()));

    const auto list = Relative(dir, ListPictures(dir.Path(), true, true));
    // Exactly three: the loop link must not bring real/a.jpg in again under a longer path.
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(Contains(list, "real/a.jpg"));
    EXPECT_TRUE(Contains(list, "link.jpg"));
    EXPECT_TRUE(Contains(list, "dangling.jpg")); // applying it reports the missing file
}

TEST(PictureList, KeepsNamesThatAreNotUtf8ByteForByte)
{
    TempDir dir;
    // The bytes FC and DF are not valid UTF-8, so any conversion on the way would change or lose
    // the name.
    const std::string latin1Name = "gr\xfc\xdf.jpg"; // "grüß" in Latin-1
    dir.File(latin1Name);
    EXPECT_EQ((std::vector<std::string>{latin1Name}),
              Relative(dir, ListPictures(dir.Path(), false, true)));
}

TEST(PictureList, MissingOrUnreadableFolders)
{
    TempDir dir;
    EXPECT_FALSE(FolderOpens(dir / "missing"));
    EXPECT_FALSE(FolderOpens(dir.File("plain.txt")));
    EXPECT_TRUE(FolderOpens(dir.Path()));
    // A missing folder gives an empty list, the same as a folder without pictures; FolderOpens is
    // what tells the two apart.
    EXPECT_TRUE(ListPictures(dir / "missing", true, true).empty());
}
