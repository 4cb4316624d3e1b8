#pragma once

#include "core/platform/pictures/cover_geometry.h"
#include "core/platform/pictures/rgb_image.h"
#include "core/platform/pictures/rgb_row_receiver.h"

#include <cstdint>
#include <functional>
#include <vector>

/// Receives one finished destination row: `width` pixels for row `y`, of as many bytes each as
/// the scaler was set to (3: red, green, blue; 4: blue, green, red, unused).
using RgbRowSink = std::function<void(int y, const std::uint8_t* pixels)>;

/// Scales a picture that arrives row by row (from a decoder) to cover targetWidth x
/// targetHeight, and hands each finished destination row to the sink, top row first. It holds
/// only the few source rows one destination row needs, never the whole picture. Lanczos-3
/// while shrinking by at most 2 and when enlarging, so that an edge stays as sharp as the
/// target can show it; an area average beyond that, so that fine detail averages out instead
/// of aliasing. A picture exactly the target's size passes through unchanged. Source rows
/// outside the crop (and the filter's reach around it) are not wanted.
class CoverRowScaler : public RgbRowReceiver
{
  public:
    CoverRowScaler(int targetWidth, int targetHeight, RgbRowSink sink);

    /// Whether the sink gets 4-byte pixels (blue, green, red, unused) instead of 3-byte RGB;
    /// set before Start. With 4, TakesBgrx says so, and rows that still come as RGB are
    /// converted.
    void SetBgrxOutput(bool bgrx) { m_pixelBytes = bgrx ? 4 : 3; }

    /// Covers the target with the centred crop of a width x height picture (CoverCrop); with a
    /// full size given before, the crop of the full picture, at the decoded scale.
    void SetFullSize(int width, int height, int eighths) override;
    void Start(int width, int height) override;
    /// Scales the `crop` part of a width x height picture instead.
    void StartCrop(int width, int height, const CropRect& crop);

    bool Wants(int y) const override;
    void Take(int y, const std::uint8_t* rgb) override;
    bool TakesBgrx() const override { return m_pixelBytes == 4; }
    void TakeBgrx(int y, const std::uint8_t* bgrx) override;

  private:
    // For every destination coordinate along one axis, the `taps` consecutive source samples
    // from `first` on and their fixed-point weights (taps per coordinate, zero where a
    // coordinate needs fewer).
    struct AxisFilter
    {
        int taps = 0;
        std::vector<int> first;
        std::vector<std::int16_t> weight;
    };

    // evenTaps: an even number of taps where the picture has room, for the pairwise sums.
    static AxisFilter MakeAxisFilter(double cropStart, double cropLength, int sourceLength,
                                     int targetLength, bool evenTaps);
    // The first source sample when every destination sample is exactly one source sample
    // (a picture as large as the target, or a crop of it); -1 otherwise.
    static int IdentityOffset(const AxisFilter& filter);
    void TakePixels(int y, const std::uint8_t* pixels);
    void Emit(int y);

    int m_targetWidth;
    int m_targetHeight;
    RgbRowSink m_sink;
    int m_pixelBytes = 3;
    AxisFilter m_columns;
    AxisFilter m_rows;
    std::vector<bool> m_wanted;         // per source row
    int m_ringRows = 0;                 // source rows kept: as many as a destination row reads
    std::vector<std::int16_t> m_ring;   // horizontally filtered source rows, by row % m_ringRows
    std::vector<std::uint8_t> m_out;    // one finished destination row
    std::vector<std::uint8_t> m_recast; // one source row turned into the output's pixel size
    int m_nextRow = 0;                  // next destination row to finish
    int m_copyColumn = -1; // with m_copyRow >= 0: rows pass through unscaled, from this column
    int m_copyRow = -1;
    int m_sourceWidth = 0;
    int m_fullWidth = 0; // from SetFullSize, for the next Start only
    int m_fullHeight = 0;
    int m_eighths = 8;
    std::vector<const std::int16_t*> m_tapRows; // the ring rows one destination row reads
};
