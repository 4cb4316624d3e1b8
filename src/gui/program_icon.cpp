/*
 * Turns the PNG data built into the program into bitmaps and icons. ProgramBitmap looks up an
 * exact size in kLogo and decodes it, ProgramIcon converts that bitmap, and ProgramIcons collects
 * an icon for each table entry.
 */
#include "gui/program_icon.h"

#include "zelk_icons.h"

#include <cstddef>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

namespace
{
struct EmbeddedPicture
{
    int size;
    const unsigned char* data;
    std::size_t length;
};

const EmbeddedPicture kLogo[] = {
    {16, zelk_16_png, sizeof zelk_16_png},    {32, zelk_32_png, sizeof zelk_32_png},
    {64, zelk_64_png, sizeof zelk_64_png},    {128, zelk_128_png, sizeof zelk_128_png},
    {256, zelk_256_png, sizeof zelk_256_png},
};

// Without a PNG handler every bitmap made from PNG data is invalid, and using it asserts.
void EnsurePngHandler()
{
    // wxImage takes ownership of the handler, so it is not deleted here; the check avoids
    // registering a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}
} // namespace

wxBitmap ProgramBitmap(int size)
{
    for (const EmbeddedPicture& picture : kLogo)
    {
        if (picture.size != size)
            continue;
        EnsurePngHandler();
        return wxBitmap::NewFromPNGData(picture.data, picture.length);
    }
    wxLogDebug("ProgramBitmap: the logo has no %dx%d picture", size, size);
    return wxBitmap();
}

wxIcon ProgramIcon(int size)
{
    wxIcon icon;
    const wxBitmap bitmap = ProgramBitmap(size);
    // For a size outside the table the icon stays empty, so a caller can test it with IsOk.
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}

wxIconBundle ProgramIcons()
{
    wxIconBundle bundle;
    for (const EmbeddedPicture& picture : kLogo)
        bundle.AddIcon(ProgramIcon(picture.size));
    return bundle;
}
