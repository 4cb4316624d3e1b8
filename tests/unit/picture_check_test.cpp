#include "core/platform/desktops/wallpaper_backend.h"
#include "core/platform/pictures/picture_check.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using test_pictures::Rgb;

namespace
{
std::vector<std::uint8_t> SmallBmp()
{
    return test_pictures::Bmp24(4, 3,
                                [](int x, int) {
                                    return Rgb{static_cast<std::uint8_t>(x > 1 ? 255 : 0), 0, 0};
                                });
}

std::vector<std::uint8_t> SmallJpeg()
{
    return test_pictures::Jpeg(8, 8,
                               [](int x, int) {
                                   return Rgb{0, static_cast<std::uint8_t>(x > 3 ? 255 : 0), 0};
                               });
}

// A 40-byte-header BMP whose header claims 60000 x 60000 pixels but holds only a few bytes.
std::vector<std::uint8_t> HugeBmpHeader()
{
    std::vector<std::uint8_t> file = SmallBmp();
    for (std::size_t at : {18u, 22u})
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(60000u >> (8 * i));
    return file;
}

// A JPEG whose frame header claims 60000 x 60000 (the SOF0 size fields patched).
std::vector<std::uint8_t> HugeJpegHeader()
{
    std::vector<std::uint8_t> file = SmallJpeg();
    for (std::size_t i = 2; i + 8 < file.size(); ++i)
    {
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            file[i + 5] = 60000 >> 8;
            file[i + 6] = 60000 & 0xFF;
            file[i + 7] = 60000 >> 8;
            file[i + 8] = 60000 & 0xFF;
            break;
        }
    }
    return file;
}

class PictureCheck : public ::testing::Test
{
  public:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    std::string Path(const std::string& name) const { return m_dir / name; }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_TRUE(test_pictures::WriteFile(Path(name), bytes)) << name;
    }

  protected:
    TempDir m_dir;
};

struct CheckCase
{
    const char* name; // file to check, in the temp directory
    std::function<void(PictureCheck&, const std::string& path)> make;
    int wantCode; // -1: accepted
};

TEST_F(PictureCheck, MapsEachKindOfFileToItsCode)
{
    using Make = std::function<void(PictureCheck&, const std::string&)>;
    auto writes = [](std::vector<std::uint8_t> bytes) -> Make
    {
        return [bytes](PictureCheck&, const std::string& path)
        { ASSERT_TRUE(test_pictures::WriteFile(path, bytes)); };
    };
    std::vector<std::uint8_t> corruptJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x13, 0x37};
    std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    const CheckCase kCases[] = {
        {"missing.jpg", [](PictureCheck&, const std::string&) {}, 2},
        {"dangling.jpg",
         [](PictureCheck&, const std::string& path)
         { ASSERT_EQ(0, symlink("/nonexistent/zelk/target.jpg", path.c_str())); },
         2},
        {"plain-file/inner.jpg",
         [](PictureCheck& t, const std::string&) { t.Write("plain-file", {'x'}); }, 2},
        {"folder.jpg",
         [](PictureCheck&, const std::string& path) { ASSERT_EQ(0, mkdir(path.c_str(), 0755)); },
         EISDIR},
        // Opening a FIFO for reading would block until a writer appears.
        {"fifo.jpg",
         [](PictureCheck&, const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0644)); },
         0},
        {"empty.bmp", writes({}), 0},
        {"corrupt.jpg", writes(corruptJpeg), 0},
        {"text.jpg", writes(text), 0},
        {"huge.bmp", writes(HugeBmpHeader()), 0},
        {"huge.jpg", writes(HugeJpegHeader()), 0},
        {"picture.bmp", writes(SmallBmp()), -1},
        {"picture.jpg", writes(SmallJpeg()), -1},
        // The content decides, never the name.
        {"jpeg-named.bmp", writes(SmallJpeg()), -1},
        {"bmp-named.jpg", writes(SmallBmp()), -1},
        {"no-extension", writes(SmallJpeg()), -1},
        {"link-to-picture.jpg",
         [](PictureCheck& t, const std::string& path)
         {
             t.Write("target.bmp", SmallBmp());
             ASSERT_EQ(0, symlink(t.Path("target.bmp").c_str(), path.c_str()));
         },
         -1},
    };
    for (const CheckCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        c.make(*this, path);
        UniqueFd opened;
        const WallpaperResult result = CheckPictureFile(path, opened);
        // An accepted picture comes with its open file, a refused one with none.
        EXPECT_EQ(result.ok, opened.IsOpen());
        if (c.wantCode < 0)
        {
            EXPECT_TRUE(result.ok) << result.detail;
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(c.wantCode, result.code) << result.detail;
        // The detail names the file, for the log.
        EXPECT_NE(std::string::npos, result.detail.find(path)) << result.detail;
    }
}

// Runs the check as an unprivileged user, since root may read any file. Returns the code, or -1
// when the check passed.
int CheckAsUser(uid_t uid, gid_t gid, const std::string& path)
{
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgid(gid) != 0 || setuid(uid) != 0)
            _exit(200);
        UniqueFd opened;
        const WallpaperResult result = CheckPictureFile(path, opened);
        _exit(result.ok ? 255 : result.code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(PictureCheck, UnreadableFileGivesAccessErrno)
{
    Write("secret.jpg", SmallJpeg());
    ASSERT_EQ(0, chmod(Path("secret.jpg").c_str(), 0));
    if (geteuid() != 0)
    {
        UniqueFd opened;
        const WallpaperResult result = CheckPictureFile(Path("secret.jpg"), opened);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(EACCES, result.code) << result.detail;
        return;
    }
    // As root, check from a child that has dropped to an ordinary user.
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "running as root and there is no user 'nobody' to drop to";
    ASSERT_EQ(0, chmod(m_dir.Path().c_str(), 0755));
    const int code = CheckAsUser(nobody->pw_uid, nobody->pw_gid, Path("secret.jpg"));
    if (code == 200)
        GTEST_SKIP() << "running as root and cannot switch to user 'nobody'";
    EXPECT_EQ(EACCES, code);
    // The same user can read a normal file, so the refusal is about the permissions.
    Write("open.jpg", SmallJpeg());
    ASSERT_EQ(0, chmod(Path("open.jpg").c_str(), 0644));
    EXPECT_EQ(-1, CheckAsUser(nobody->pw_uid, nobody->pw_gid, Path("open.jpg")));
}
} // namespace

namespace
{
// A desktop that is handed the picture's name, as GNOME's is; records the names it gets.
class NameTakingDesktop : public WallpaperBackend
{
  public:
    NameTakingDesktop() : WallpaperBackend(BackendKind::Gnome) {}
    bool Available() override { return true; }
    WallpaperResult Apply(const std::string& absolutePath) override
    {
        names.push_back(absolutePath);
        return WallpaperResult::Success();
    }
    std::vector<std::string> names;
};

// A desktop opens the picture by its name, after the check: a name removed meanwhile is
// reported as a missing picture (2), not as a wallpaper set that the desktop cannot show.
TEST_F(PictureCheck, ANameGoneSinceTheCheckIsNotHandedToTheDesktop)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& path)> change;
        int wantCode; // -1: handed to the desktop
    };
    const Case kCases[] = {
        {"kept", [](const std::string&) {}, -1},
        {"removed", [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); }, 2},
        {"swapped for a FIFO",
         [](const std::string& path)
         {
             ASSERT_EQ(0, unlink(path.c_str()));
             ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
         },
         0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".jpg");
        Write(std::string(c.name) + ".jpg", SmallJpeg());
        UniqueFd opened;
        ASSERT_TRUE(CheckPictureFile(path, opened).ok);
        c.change(path);
        NameTakingDesktop desktop;
        const WallpaperResult result = desktop.ApplyChecked(path, opened.Get());
        if (c.wantCode < 0)
        {
            EXPECT_TRUE(result.ok) << result.detail;
            EXPECT_EQ(std::vector<std::string>{path}, desktop.names);
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(c.wantCode, result.code) << result.detail;
        EXPECT_TRUE(desktop.names.empty());
    }
}
} // namespace
