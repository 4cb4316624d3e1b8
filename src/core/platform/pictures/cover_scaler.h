#pragma once

#include "core/platform/pictures/cover_geometry.h"
#include "core/platform/pictures/rgb_image.h"
#include "core/platform/pictures/rgb_row_receiver.h"

#include <cstdint>
#include <functional>
#include <vector>

/// Receives one finished destination row: `width` RGB triplets for row `y`.
using RgbRowSink = std::function<void(int y, const std::uint8_t* rgb)>;

/// Scales a picture that arrives row by row (from a decoder) to cover targetWidth x
/// targetHeight, and hands each finished destination row to the sink, top row first. It holds
/// only the few source rows one destination row needs, never the whole picture. Bilinear while
/// shrinking by at most 2 (and when enlarging); an area average beyond that, so that fine
/// detail averages out instead of aliasing. Source rows outside the crop are not wanted.
class CoverRowScaler : public RgbRowReceiver
{
  public:
    CoverRowScaler(int targetWidth, int targetHeight, RgbRowSink sink);

    /// Covers the target with the centred crop of a width x height picture (CoverCrop).
    void Start(int width, int height) override;
    /// Scales the `crop` part of a width x height picture instead.
    void StartCrop(int width, int height, const CropRect& crop);

    bool Wants(int y) const override;
    void Take(int y, const std::uint8_t* rgb) override;

    /// Whether rows pass through unscaled: the crop is exactly the target's size.
    bool PassesThrough() const { return m_copyRow >= 0; }
    /// Where a passed-through destination row starts in its source row, in pixels.
    int PassThroughColumn() const { return m_copyColumn; }
    /// With PassesThrough: the destination row that source row `y` becomes, counted as done,
    /// or -1 when the row is not used. For callers that copy the pixels themselves.
    int TakePassedRow(int y);

  private:
    // For every destination coordinate along one axis, the source samples that feed it (a
    // contiguous run) and their fixed-point weights.
    struct AxisFilter
    {
        std::vector<int> first;  // index of the first weight in `source`/`weight`
        std::vector<int> count;  // how many
        std::vector<int> source; // source coordinate
        std::vector<int> weight; // fixed-point weight
    };

    static AxisFilter MakeAxisFilter(double cropStart, double cropLength, int sourceLength,
                                     int targetLength);
    // The first source sample when every destination sample is exactly one source sample
    // (a picture as large as the target, or a crop of it); -1 otherwise.
    static int IdentityOffset(const AxisFilter& filter);
    void Emit(int y);

    int m_targetWidth;
    int m_targetHeight;
    RgbRowSink m_sink;
    AxisFilter m_columns;
    AxisFilter m_rows;
    std::vector<bool> m_wanted;        // per source row
    std::vector<int> m_lastSource;     // per destination row: its bottom-most source row
    int m_ringRows = 0;                // source rows kept: the most one destination row uses
    std::vector<std::uint32_t> m_ring; // horizontally scaled source rows, by row % m_ringRows
    std::vector<std::uint32_t> m_sum;  // one destination row being summed
    std::vector<std::uint8_t> m_out;   // one finished destination row
    int m_nextRow = 0;                 // next destination row to finish
    int m_copyColumn = -1; // with m_copyRow >= 0: rows pass through unscaled, from this column
    int m_copyRow = -1;
};
