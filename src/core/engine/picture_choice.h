#pragma once

#include "core/engine/random_source.h"

#include <string>
#include <vector>

// The number argument of a change.
constexpr int kPictureByName = -2; // the entry equal to folder + "/" + name, else 0
constexpr int kRandomPicture = -3; // any value of -3 or lower: random, never the last one

/// Chooses the index into `pictures` (which is not empty) for `number`:
/// -2: the entry equal to `wantedPath`, or 0 when there is none (compared byte for byte);
/// -3 and lower: random, and different from `lastNumber` when there are two or more pictures
/// (with one picture the generator is not called); -1: the last picture; 0 to count-1: that
/// picture; count or more: the first picture.
int ChoosePictureNumber(int number, const std::string& wantedPath,
                        const std::vector<std::string>& pictures, int lastNumber,
                        RandomSource& random);
