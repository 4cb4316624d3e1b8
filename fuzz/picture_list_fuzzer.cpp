// Builds a small folder tree described by the input (folders, pictures, links to folders up and
// across the tree, dangling and looping links, FIFOs, devices, odd names) and lists it. The walk
// must end, list each picture once, and list only entries that exist, are named like pictures
// and are not hidden.
//
// Input: a sequence of 4-byte steps: kind, where (a folder made so far), what (a name, or the
// link's target), extra.
#include "core/engine/picture_list.h"

#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// 240 bytes: a few nested folders of this name exceed PATH_MAX.
const std::string kLongStemText(240, 'x');
const char* const kLongStem = kLongStemText.c_str();
const char* const kStems[] = {
    "a",        "Bild", "\xff\xfe\x80", "mit Leerzeichen", "neue\nZeile", ".versteckt",
    "\xc3\xbc", "-",    kLongStem,
};
const char* const kExtensions[] = {".jpg", ".JPG", ".bmp", ".BmP", ".jpeg", "", ".jpg.txt", "."};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path); // folders were opened up first; chmod here would follow links
}

// Makes every folder searchable again so that the removal can enter it.
int OpenUp(const char* path, const struct stat* st, int type, struct FTW*)
{
    if (type == FTW_D || type == FTW_DNR || (type != FTW_SL && st && S_ISDIR(st->st_mode)))
        chmod(path, 0700);
    return 0;
}

std::string TreeRoot()
{
    static const std::string root = []
    {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/zelk-fuzz-list.XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return root;
}

bool IsPictureName(const std::string& name, bool allowJpg)
{
    if (name.size() < 4)
        return false;
    const char* ext = name.c_str() + name.size() - 4;
    return strcasecmp(ext, ".bmp") == 0 || (allowJpg && strcasecmp(ext, ".jpg") == 0);
}

bool IsJpegName(const std::string& name)
{
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".jpg") == 0;
}

void Build(const std::string& top, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> folders = {top};
    std::vector<std::string> files;
    for (std::size_t i = 0; i + 4 <= size && i < 4 * 48; i += 4)
    {
        const std::string& where = folders[data[i + 1] % folders.size()];
        const std::string name = std::string(kStems[data[i + 2] % std::size(kStems)]) +
                                 kExtensions[data[i + 3] % std::size(kExtensions)];
        const std::string path = where + "/" + name;
        switch (data[i] % 9)
        {
        case 0:
            if (mkdir(path.c_str(), 0755) == 0)
                folders.push_back(path);
            break;
        case 1:
            // O_EXCL: never open what an earlier step made under this name (a FIFO blocks).
            if (const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); fd >= 0)
            {
                close(fd);
                files.push_back(path);
            }
            break;
        case 2: // a link to a folder made so far: up (a loop), down or across
            (void)symlink(folders[data[i + 3] % folders.size()].c_str(), path.c_str());
            break;
        case 3: // a relative link to the parent: a loop of one step
            (void)symlink("..", path.c_str());
            break;
        case 4: // a link to a file, or a dangling one
            (void)symlink(files.empty() ? "/nonexistent/zelk"
                                        : files[data[i + 3] % files.size()].c_str(),
                          path.c_str());
            break;
        case 5: // a link to itself
            (void)symlink(name.c_str(), path.c_str());
            break;
        case 6:
            (void)mkfifo(path.c_str(), 0644);
            break;
        case 7:
            (void)symlink("/dev/zero", path.c_str());
            break;
        case 8: // an unreadable folder
            chmod(where.c_str(), data[i + 3] & 1 ? 0 : 0311);
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool includeSubDirs = data[0] & 1;
    const bool allowJpg = data[0] & 2;
    const std::string top = TreeRoot() + "/t";
    Check(mkdir(top.c_str(), 0755) == 0);
    Build(top, data + 1, size - 1);

    const std::vector<std::string> list = ListPictures(top, includeSubDirs, allowJpg);

    std::set<std::pair<std::string, std::string>> seen;
    bool inBitmaps = false;
    for (const std::string& path : list)
    {
        Check(path.compare(0, top.size() + 1, top + "/") == 0);
        const std::string relative = path.substr(top.size() + 1);
        Check(includeSubDirs || relative.find('/') == std::string::npos);
        // No hidden component anywhere below the picture folder.
        Check(relative[0] != '.' && relative.find("/.") == std::string::npos);
        const std::size_t slash = path.rfind('/');
        const std::string name = path.substr(slash + 1);
        Check(IsPictureName(name, allowJpg));
        // JPEGs first, then bitmaps.
        if (!IsJpegName(name))
            inBitmaps = true;
        else
            Check(!inBitmaps);
        struct stat st;
        Check(lstat(path.c_str(), &st) == 0);
        Check(!S_ISDIR(st.st_mode) && !S_ISFIFO(st.st_mode));
        // A folder reached twice (through a link) is walked only once, so no real folder
        // contributes the same name twice.
        char real[PATH_MAX];
        Check(realpath(path.substr(0, slash).c_str(), real) != nullptr);
        Check(seen.insert({real, name}).second);
    }

    nftw(top.c_str(), OpenUp, 16, FTW_PHYS);
    nftw(top.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
