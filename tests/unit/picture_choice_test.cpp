#include "core/engine/picture_choice.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> kFive = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.bmp", "/p/e.bmp"};
}

TEST(PictureChooser, NumberedChoicesWrapAround)
{
    struct Case
    {
        int number;
        int want;
    };
    const Case cases[] = {
        {0, 0},  {4, 4},  // that picture
        {5, 0},  {99, 0}, // past the end: the first (">>" on the last picture)
        {-1, 4},          // the last ("<<" on picture 0)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        ScriptedRandom random({});
        EXPECT_EQ(c.want, ChoosePictureNumber(c.number, "", kFive, 2, random));
        EXPECT_EQ(0, random.draws);
    }
}

TEST(PictureChooser, FindsPictureByExactName)
{
    ScriptedRandom random({});
    EXPECT_EQ(3, ChoosePictureNumber(kPictureByName, "/p/d.bmp", kFive, 0, random));
    // Letter case matters, and a name not in the list gives picture 0.
    EXPECT_EQ(0, ChoosePictureNumber(kPictureByName, "/p/D.BMP", kFive, 4, random));
    EXPECT_EQ(0, ChoosePictureNumber(kPictureByName, "/p/zzz.jpg", kFive, 4, random));
}

TEST(PictureChooser, RandomNeverRepeatsLastPicture)
{
    // 32767 * 5 / 32768 -> 4 (the last one, refused), then 6553 * 5 / 32768 -> 0.
    ScriptedRandom random({32767, 32767, 6553});
    EXPECT_EQ(0, ChoosePictureNumber(kRandomPicture, "", kFive, 4, random));
    EXPECT_EQ(3, random.draws);

    ScriptedRandom lower({13108}); // any value below -3 is random as well
    EXPECT_EQ(2, ChoosePictureNumber(-100, "", kFive, 4, lower));
}

TEST(PictureChooser, TwoPicturesAlternate)
{
    const std::vector<std::string> two = {"/p/a.jpg", "/p/b.bmp"};
    ScriptedRandom random({0, 0, 32767});
    EXPECT_EQ(1, ChoosePictureNumber(kRandomPicture, "", two, 0, random));
    EXPECT_EQ(0, ChoosePictureNumber(kRandomPicture, "", two, 1, random));
}

TEST(PictureChooser, OnePictureNeedsNoDraw)
{
    ScriptedRandom random({});
    EXPECT_EQ(0, ChoosePictureNumber(kRandomPicture, "", {"/p/only.jpg"}, 0, random));
    EXPECT_EQ(0, random.draws);
}

TEST(PictureChooser, WholeGeneratorRangeReachesEveryPictureOfLargeFolders)
{
    // With the generator's whole range, a folder of 100000 pictures is covered to its end.
    std::vector<std::string> many(100000, "x");
    const long max = 2147483647;
    ScriptedRandom top({max}, max);
    EXPECT_EQ(99999, ChoosePictureNumber(kRandomPicture, "", many, -2, top));
    ScriptedRandom middle({max / 2 + 1}, max);
    EXPECT_EQ(50000, ChoosePictureNumber(kRandomPicture, "", many, -2, middle));
}
