/*
 * Checks that the embedded logo comes out in the sizes listed in kSizes, as icon, bitmap and
 * bundle, and that other sizes give invalid objects instead of a scaled picture.
 */
#include "gui/program_icon.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace
{
const int kSizes[] = {16, 32, 64, 128, 256};

TEST(ProgramIcon, EverySizeLoadsAsThatSize)
{
    for (int size : kSizes)
    {
        SCOPED_TRACE(size);
        const wxIcon icon = ProgramIcon(size);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(size, icon.GetWidth());
        EXPECT_EQ(size, icon.GetHeight());

        const wxBitmap bitmap = ProgramBitmap(size);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(wxSize(size, size), bitmap.GetSize());
    }
}

// The logo has rounded corners on a transparent ground and an opaque picture in the middle;
// a wrong or damaged embedded file would not.
TEST(ProgramIcon, KeepsTransparentCornersAndOpaqueMiddle)
{
    for (int size : kSizes)
    {
        SCOPED_TRACE(size);
        const wxImage image = ProgramBitmap(size).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(0, image.GetAlpha(0, 0));
        // A point left of the centre at half height: (4, 8) for size 16, (64, 128) for size 256.
        EXPECT_EQ(255, image.GetAlpha(size / 4, size / 2));
    }
}

TEST(ProgramIcon, BundleOffersAllFiveSizes)
{
    const wxIconBundle bundle = ProgramIcons();
    // Written apart from kSizes, so a size added there needs this number changed too.
    EXPECT_EQ(5u, bundle.GetIconCount());
    for (int size : kSizes)
    {
        SCOPED_TRACE(size);
        const wxIcon icon = bundle.GetIconOfExactSize(wxSize(size, size));
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(size, icon.GetWidth());
    }
}

TEST(ProgramIcon, SizeWithoutPictureGivesInvalidIcon)
{
    // 24 and 48 lie between existing sizes, 0 and 512 outside their range.
    for (int size : {0, 24, 48, 512})
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ProgramBitmap(size).IsOk());
        EXPECT_FALSE(ProgramIcon(size).IsOk());
    }
}
} // namespace
