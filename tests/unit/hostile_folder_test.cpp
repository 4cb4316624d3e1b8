// Picture folders at their worst: very many files, very deep trees and link loops. The walk
// must end, list every picture once and never follow a loop around.

#include "core/engine/picture_list.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Creates an empty file in the directory `dirFd`.
bool Touch(int dirFd, const std::string& name)
{
    const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

TEST(HostileFolder, HundredThousandFilesListEveryPictureOnce)
{
    TempDir dir;
    FdCloser folder{open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    ASSERT_GE(folder.fd, 0);
    // 100,000 entries: a quarter JPEGs, a quarter BMPs, the rest not pictures.
    constexpr int kFiles = 100'000;
    const char* const kExtensions[] = {".jpg", ".BMP", ".txt", ".jpeg"};
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(Touch(folder.fd, "f" + std::to_string(i) + kExtensions[i % 4])) << i;

    const std::vector<std::string> list = ListPictures(dir.Path(), false, true);
    ASSERT_EQ(static_cast<std::size_t>(kFiles / 2), list.size());
    // JPEGs first, then bitmaps, and no name twice.
    const auto firstBmp =
        std::find_if(list.begin(), list.end(),
                     [](const std::string& p) { return p.compare(p.size() - 4, 4, ".BMP") == 0; });
    EXPECT_EQ(kFiles / 4, firstBmp - list.begin());
    std::vector<std::string> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));

    EXPECT_EQ(static_cast<std::size_t>(kFiles / 4), ListPictures(dir.Path(), false, false).size());
}

TEST(HostileFolder, ThousandLevelsDeepAreWalkedToTheBottom)
{
    TempDir dir;
    constexpr int kDepth = 1000;
    // Built with *at() calls from the folder above, so no path is ever formed here.
    int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < kDepth; ++level)
    {
        ASSERT_TRUE(Touch(fd, "p.jpg")) << level;
        ASSERT_EQ(0, mkdirat(fd, "d", 0755)) << level;
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        ASSERT_GE(next, 0) << level;
        fd = next;
    }
    ASSERT_TRUE(Touch(fd, "bottom.bmp"));
    close(fd);

    const std::vector<std::string> list = ListPictures(dir.Path(), true, true);
    ASSERT_EQ(static_cast<std::size_t>(kDepth + 1), list.size());
    // Subfolders before a folder's own files: the deepest JPEG comes first.
    std::string deepest = dir.Path();
    for (int level = 0; level < kDepth - 1; ++level)
        deepest += "/d";
    EXPECT_EQ(deepest + "/p.jpg", list.front());
    EXPECT_EQ(deepest + "/d/bottom.bmp", list.back());
    EXPECT_EQ(dir.Path() + "/p.jpg", list[kDepth - 1]);

    // Without subfolders only the top folder's picture.
    EXPECT_EQ(std::vector<std::string>{dir.Path() + "/p.jpg"},
              ListPictures(dir.Path(), false, true));
}

TEST(HostileFolder, LinkLoopsEndAndListEachPictureOnce)
{
    TempDir dir;
    dir.File("a/one.jpg");
    dir.File("b/two.bmp");
    dir.File("top.jpg");
    struct Link
    {
        const char* at;
        const char* target;
    };
    // Two folders pointing at each other, a link to the top, one to itself and one to "..".
    const Link kLinks[] = {
        {"a/to-b", "../b"}, {"b/to-a", "../a"}, {"a/top", ""},
        {"b/self", "self"}, {"b/up", ".."},     {"loop.jpg", "loop.jpg"},
    };
    for (const Link& link : kLinks)
    {
        const std::string target = *link.target ? link.target : dir.Path();
        ASSERT_EQ(0, symlink(target.c_str(), (dir / link.at).c_str())) << link.at;
    }

    std::vector<std::string> list = ListPictures(dir.Path(), true, true);
    // Each real folder is walked once, by whichever route comes first; loop.jpg is a link that
    // leads nowhere and is listed like any dangling link (applying it reports the error).
    std::vector<std::string> names;
    for (const std::string& path : list)
        names.push_back(path.substr(path.rfind('/') + 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"loop.jpg", "one.jpg", "top.jpg", "two.bmp"}), names);
}
} // namespace
