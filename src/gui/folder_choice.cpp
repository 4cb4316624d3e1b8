#include "gui/folder_choice.h"

#include "core/app/change_wallpaper.h"
#include "core/app/globals.h"
#include "core/app/settings.h"
#include "core/engine/picture_choice.h"

#include <gtk/gtk.h>
#include <vector>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace
{
constexpr const char* kAnyCaseBmp = "*.[bB][mM][pP]";
constexpr const char* kAnyCaseJpg = "*.[jJ][pP][gG]";

// GTK matches filter patterns case-sensitively, while the picture list takes any letter case
// (FOTO.JPG, Bild.Bmp). Each filter gets patterns for every spelling; its visible text stays.
void AllowAnyLetterCase(wxFileDialog& dialog, bool allowJpg)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    if (!chooser)
        return;
    const std::vector<std::vector<const char*>> patterns =
        allowJpg ? std::vector<std::vector<const char*>>{{kAnyCaseBmp, kAnyCaseJpg},
                                                         {kAnyCaseBmp},
                                                         {kAnyCaseJpg}}
                 : std::vector<std::vector<const char*>>{{kAnyCaseBmp}};
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    size_t index = 0;
    for (GSList* item = filters; item && index < patterns.size(); item = item->next, ++index)
    {
        for (const char* pattern : patterns[index])
            gtk_file_filter_add_pattern(GTK_FILE_FILTER(item->data), pattern);
    }
    g_slist_free(filters);
}
} // namespace

ChosenFile SplitChosenFile(const wxString& path)
{
    const wxFileName file(path);
    ChosenFile chosen;
    chosen.folder = file.GetPath();
    chosen.name = file.GetFullName();
    chosen.ok = file.IsAbsolute() && !chosen.folder.empty() && !chosen.name.empty();
    return chosen;
}

wxString PictureWildcard(bool allowJpg)
{
    if (allowJpg)
        return wxT("Hintergrundbilder (*.bmp;*.jpg)|*.bmp;*.jpg|BMP (*.bmp)|*.bmp|JPEG "
                   "(*.jpg)|*.jpg");
    return wxT("Hintergrundbilder (*.bmp)|*.bmp");
}

void ChooseFolder(wxWindow* parent)
{
    wxDirDialog dialog(parent, L"Wähle einen Ordner", LastFolder, wxDD_DIR_MUST_EXIST,
                       wxDefaultPosition, wxDefaultSize, wxDirDialogNameStr);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SaveLastFolder(dialog.GetPath());
}

void ChooseFile(wxWindow* parent)
{
    wxFileDialog dialog(parent, L"Wähle eine Datei", LastFolder, wxEmptyString,
                        PictureWildcard(AllowJpg), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, wxFileDialogNameStr);
    AllowAnyLetterCase(dialog, AllowJpg);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // From the chosen file's own path: the dialog's current folder is the one the chooser
    // shows, which is another folder for a typed path and none at all for a "Recent" file.
    const ChosenFile chosen = SplitChosenFile(dialog.GetPath());
    if (!chosen.ok)
        return;
    SaveLastFolder(chosen.folder);
    ChangeWallpaper(kPictureByName, chosen.name);
}
