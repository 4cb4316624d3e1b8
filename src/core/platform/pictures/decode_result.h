#pragma once

#include <string>
#include <utility>

/// Outcome of reading or decoding a picture: done, or why not.
struct [[nodiscard]] DecodeResult
{
    bool ok = false;
    std::string error; // empty when ok

    static DecodeResult Success() { return {true, {}}; }
    static DecodeResult Failure(std::string error) { return {false, std::move(error)}; }
};
