#pragma once

// The About dialog: three notebook pages "Info", "Readme" and "Version".

#include <wx/string.h>

class wxTextCtrl;

/// The address the "Homepage" link opens.
inline constexpr const char* kHomepageUrl = "https://zelk.sourceforge.io/";

/// Builds the About dialog, shows it modally and destroys it when the user closes it. Reads
/// readme.txt and changelog.txt from the current working directory on every call.
void ShowAboutDialog();

/// The path of a text page's file: the current working directory, the platform's separator and
/// `fileName`.
wxString AboutFilePath(const wxString& fileName);

/// What a text page shows for the file at `path`, decoded in the local encoding: every line
/// (the last one too) followed by "\n", whatever line ends the file uses. Empty when the file
/// cannot be read; wx logs why.
wxString AboutPageText(const wxString& path);

/// Appends AboutPageText(AboutFilePath(fileName)) to `text` and moves to its beginning.
void FillTextPage(wxTextCtrl& text, const wxString& fileName);
