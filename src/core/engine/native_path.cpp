/*
 * Converts paths between wxString and bytes through one shared converter, so that both directions
 * treat invalid bytes alike, and tests for a folder on the converted bytes, where a failing stat
 * counts as no folder.
 */
#include "core/engine/native_path.h"

#include <sys/stat.h>
#include <wx/strconv.h>

namespace
{
const wxMBConv& PathConv()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}
} // namespace

std::string ToNativePath(const wxString& path)
{
    const wxCharBuffer bytes = path.mb_str(PathConv());
    return std::string(bytes.data(), bytes.length());
}

wxString FromNativePath(const std::string& path)
{
    return wxString(path.data(), PathConv(), path.size());
}

bool NativeFolderExists(const wxString& path)
{
    struct stat status;
    return stat(ToNativePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
