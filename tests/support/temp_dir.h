#pragma once

// A fresh folder for a test, removed with everything in it at the end of its scope.

#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class TempDir
{
  public:
    TempDir()
    {
        std::string pattern = "/tmp/zelk-test.XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        if (m_path.empty())
            return;
        nftw(m_path.c_str(), OpenUpFolder, 16, FTW_PHYS);
        nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    /// Creates a file (and its folders) below the directory with `content`.
    std::string File(const std::string& relative, const std::string& content = "x") const
    {
        MakeParents(relative);
        const std::string path = *this / relative;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Folder(const std::string& relative) const
    {
        MakeParents(relative + "/");
        return *this / relative;
    }

  private:
    void MakeParents(const std::string& relative) const
    {
        for (size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1))
            mkdir((*this / relative.substr(0, slash)).c_str(), 0755);
    }
    // Tests may have made folders unreadable. Only real folders are opened up: chmod follows
    // links, and a test's link to /dev/null must not change /dev/null.
    static int OpenUpFolder(const char* path, const struct stat* info, int type, struct FTW*)
    {
        if (type == FTW_D || type == FTW_DNR || (type != FTW_SL && S_ISDIR(info->st_mode)))
            chmod(path, 0700);
        return 0;
    }
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return remove(path);
    }

    std::string m_path;
};
