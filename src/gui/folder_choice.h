#pragma once

#include <wx/string.h>

class wxWindow;

/// The file dialog's filter list: both picture types, BMP only, JPEG only (BMP only when JPEG
/// pictures are not allowed).
wxString PictureWildcard(bool allowJpg);

/// A file dialog's answer, split into the file's folder and its name.
struct ChosenFile
{
    bool ok = false; // false: the answer names no file in a local folder
    wxString folder;
    wxString name;
};

/// Splits the path a file dialog answered with. A chooser may answer without a local path
/// (a file on a remote place), and taking its empty folder would lose the picture folder.
ChosenFile SplitChosenFile(const wxString& path);

/// Lets the user pick a new picture folder, then shows and stores it. Cancel changes nothing.
void ChooseFolder(wxWindow* parent);

/// Lets the user pick one picture: its folder becomes the picture folder and the picture is
/// applied at once. Cancel changes nothing.
void ChooseFile(wxWindow* parent);
