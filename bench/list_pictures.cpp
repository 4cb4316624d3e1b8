// Builds the picture list of a folder the way a change does (both patterns, with subfolders)
// and prints how many pictures it found, so that the harness can time it as a whole process
// next to the readdir floor.
#include "core/engine/picture_list.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> pictures = ListPictures(argv[1], true, true);
    std::printf("%zu\n", pictures.size());
    return 0;
}
