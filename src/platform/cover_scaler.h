#pragma once

#include "platform/cover_geometry.h"
#include "platform/rgb_image.h"

#include <cstdint>
#include <functional>

/// Receives one finished destination row: `width` RGB triplets for row `y`.
using RgbRowSink = std::function<void(int y, const std::uint8_t* rgb)>;

/// Resamples the `crop` part of `picture` to targetWidth x targetHeight and hands each row to
/// `sink`, top row first, so the caller can convert it straight into its own buffer without a
/// full-size intermediate copy. Bilinear while shrinking by at most 2 (and when enlarging); an
/// area average beyond that, so that fine detail averages out instead of aliasing.
void ScaleCrop(const RgbImage& picture, const CropRect& crop, int targetWidth, int targetHeight,
               const RgbRowSink& sink);
