#include "core/engine/picture_list.h"

#include "core/platform/system/posix_owners.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
enum class PictureKind
{
    None,
    Jpeg,
    Bmp
};

bool EndsWithNoCase(const char* name, size_t length, const char* suffix, size_t suffixLength)
{
    return length >= suffixLength &&
           strncasecmp(name + length - suffixLength, suffix, suffixLength) == 0;
}

PictureKind KindOf(const char* name)
{
    const size_t length = strlen(name);
    if (EndsWithNoCase(name, length, ".jpg", 4))
        return PictureKind::Jpeg;
    if (EndsWithNoCase(name, length, ".bmp", 4))
        return PictureKind::Bmp;
    return PictureKind::None;
}

class PictureWalker
{
  public:
    PictureWalker(bool includeSubDirs, bool allowJpg)
        : m_includeSubDirs(includeSubDirs), m_allowJpg(allowJpg)
    {
    }

    void Walk(const std::string& folder)
    {
        // Read the whole folder first and close it before descending, so a deep tree never
        // holds more than one directory open.
        std::vector<std::string> subfolders;
        std::vector<std::pair<std::string, PictureKind>> files;
        {
            DirPtr dir(opendir(folder.c_str()));
            if (!dir)
                return;
            struct stat self;
            if (fstat(dirfd(dir.get()), &self) == 0 &&
                !m_visited.insert({self.st_dev, self.st_ino}).second)
                return; // already walked: a link back into the tree
            // Every path of this folder starts the same: build that part once.
            const std::string prefix = JoinPath(folder, std::string());

            while (const dirent* entry = readdir(dir.get()))
            {
                if (entry->d_name[0] == '.')
                    continue; // hidden, and "." and ".."
                const PictureKind kind = KindOf(entry->d_name);
                const bool listable =
                    kind == PictureKind::Bmp || (kind == PictureKind::Jpeg && m_allowJpg);
                if (!listable && !m_includeSubDirs)
                    continue; // neither a picture nor a folder we would enter
                switch (TypeOf(prefix, *entry))
                {
                case EntryType::Directory:
                    if (m_includeSubDirs)
                        subfolders.push_back(prefix + entry->d_name);
                    break;
                case EntryType::File:
                    if (listable)
                        files.emplace_back(prefix + entry->d_name, kind);
                    break;
                case EntryType::Other:
                    break;
                }
            }
        }
        for (const std::string& subfolder : subfolders)
            Walk(subfolder);
        for (auto& [path, kind] : files)
            (kind == PictureKind::Jpeg ? m_jpegs : m_bmps).push_back(std::move(path));
    }

    std::vector<std::string> TakeList()
    {
        std::vector<std::string> list = std::move(m_jpegs);
        list.reserve(list.size() + m_bmps.size());
        for (std::string& path : m_bmps)
            list.push_back(std::move(path));
        return list;
    }

  private:
    enum class EntryType
    {
        File,
        Directory,
        Other
    };

    // The directory entry usually carries the type; stat only where it does not (links, and
    // file systems that report DT_UNKNOWN). A link to a file counts as a file even when its
    // target is missing: applying it reports the missing picture.
    static EntryType TypeOf(const std::string& prefix, const dirent& entry)
    {
        switch (entry.d_type)
        {
        case DT_REG:
            return EntryType::File;
        case DT_DIR:
            return EntryType::Directory;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryType::Other;
        }
        struct stat info;
        const std::string path = prefix + entry.d_name;
        if (stat(path.c_str(), &info) != 0)
            return entry.d_type == DT_LNK ? EntryType::File : EntryType::Other;
        if (S_ISDIR(info.st_mode))
            return EntryType::Directory;
        return EntryType::File;
    }

    bool m_includeSubDirs;
    bool m_allowJpg;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::vector<std::string> m_jpegs;
    std::vector<std::string> m_bmps;
};
} // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path != "/")
        path += '/';
    return path + name;
}

bool FolderOpens(const std::string& folder)
{
    DirPtr dir(opendir(folder.c_str()));
    return dir != nullptr;
}

std::vector<std::string> ListPictures(const std::string& folder, bool includeSubDirs, bool allowJpg)
{
    PictureWalker walker(includeSubDirs, allowJpg);
    walker.Walk(folder);
    return walker.TakeList();
}
