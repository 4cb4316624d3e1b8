#pragma once

// Reads back what a program or a test wrote.

#include <fstream>
#include <iterator>
#include <string>

/// The whole file ("" if it cannot be read).
inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
