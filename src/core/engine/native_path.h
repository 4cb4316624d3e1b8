#pragma once

#include <string>
#include <wx/string.h>

// File names travel through the program as wxString (settings, dialogs, titles) and reach the
// file system as bytes. The conversion is UTF-8, with bytes that are not valid UTF-8 mapped to
// private-use characters and back, so that no name is dropped or altered on the way.

std::string ToNativePath(const wxString& path);
wxString FromNativePath(const std::string& path);

/// Whether `path` names a folder (following links), as the file system sees its bytes.
bool NativeFolderExists(const wxString& path);
