#pragma once
// The program's cover scaler applied to a whole picture in memory, for tests and fuzz targets:
// the program itself only ever scales rows as a decoder hands them over.

#include "core/platform/pictures/cover_scaler.h"

/// Resamples the `crop` part of a whole picture to targetWidth x targetHeight and hands each
/// row to `sink`, top row first, exactly as CoverRowScaler does.
inline void ScaleCrop(const RgbImage& picture, const CropRect& crop, int targetWidth,
                      int targetHeight, const RgbRowSink& sink)
{
    if (targetWidth <= 0 || targetHeight <= 0 || picture.width <= 0 || picture.height <= 0)
        return;
    CoverRowScaler scaler(targetWidth, targetHeight, sink);
    scaler.StartCrop(picture.width, picture.height, crop);
    for (int y = 0; y < picture.height; ++y)
        if (scaler.Wants(y))
            scaler.Take(y, picture.Row(y));
}
