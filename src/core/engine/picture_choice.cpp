#include "core/engine/picture_choice.h"

namespace
{
int RandomIndex(int count, int lastNumber, RandomSource& random)
{
    if (count == 1)
        return 0;
    // Scale the generator's whole range, so that in folders larger than 32768 pictures every
    // picture can come up.
    const double range = static_cast<double>(random.Max()) + 1.0;
    int n;
    do
    {
        const double r = static_cast<double>(random.Next());
        n = static_cast<int>(count * (r / range));
        if (n >= count) // guards against a generator that exceeds its stated maximum
            n = count - 1;
    } while (n == lastNumber);
    return n;
}
} // namespace

int ChoosePictureNumber(int number, const std::string& wantedPath,
                        const std::vector<std::string>& pictures, int lastNumber,
                        RandomSource& random)
{
    const int count = static_cast<int>(pictures.size());
    if (number > kPictureByName)
    {
        if (number > count - 1)
            return 0;
        if (number < 0)
            return count - 1;
        return number;
    }
    if (number == kPictureByName)
    {
        for (int i = 0; i < count; ++i)
        {
            if (pictures[i] == wantedPath)
                return i;
        }
        return 0;
    }
    return RandomIndex(count, lastNumber, random);
}
