/*
 * Draws numbers with std::rand, whose range ends at RAND_MAX.
 */
#include "core/engine/random_source.h"

#include <cstdlib>

long StdRandom::Next()
{
    return std::rand();
}

long StdRandom::Max() const
{
    return RAND_MAX;
}
