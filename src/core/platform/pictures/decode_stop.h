#pragma once

#include <functional>

/// Asked by a decoder between rows (and between a JPEG's scans) whether to give up; an empty
/// one never stops it.
using DecodeStop = std::function<bool()>;

/// What a decoder returns when it gave up because DecodeStop said so.
inline const char* const kDecodeStopped = "stopped: the program is quitting";
