#pragma once

#include <wx/string.h>

class wxWindow;

/// The file dialog's filter list: both picture types, BMP only, JPEG only (BMP only when JPEG
/// pictures are not allowed).
wxString PictureWildcard(bool allowJpg);

/// Lets the user pick a new picture folder, then shows and stores it. Cancel changes nothing.
void ChooseFolder(wxWindow* parent);

/// Lets the user pick one picture: its folder becomes the picture folder and the picture is
/// applied at once. Cancel changes nothing.
void ChooseFile(wxWindow* parent);
