#pragma once

#include "core/platform/pictures/rgb_row_receiver.h"

#include <cstdint>
#include <vector>

/// Turns a picture that a decoder delivers row by row as stored into its upright form, as its
/// Exif orientation says (exif_orientation.h), and hands that on to `target`. Mirroring left to
/// right streams row by row. Every other turn delivers the upright rows in another order than
/// the stored ones arrive, so the upright picture's rows that `target` wants (from the first
/// to the last of them) are kept, once, and handed on by Finish.
class UprightRows : public RgbRowReceiver
{
  public:
    explicit UprightRows(RgbRowReceiver& target) : m_target(target) {}

    /// The orientation (1..8) of the picture to come; before Start.
    void SetOrientation(int orientation) { m_orientation = orientation; }

    /// The stored size; `target` is started with the upright one.
    void Start(int width, int height) override;
    void SetFullSize(int width, int height, int eighths) override;
    bool Wants(int y) const override;
    void Take(int y, const std::uint8_t* rgb) override;

    /// Hands the kept rows to `target`, once every stored row has come.
    void Finish();

  private:
    std::uint8_t* KeptPixel(int uprightX, int uprightY);

    RgbRowReceiver& m_target;
    int m_orientation = 1;
    int m_width = 0; // stored
    int m_height = 0;
    int m_uprightWidth = 0;
    int m_firstKept = 0; // upright rows m_firstKept..m_lastKept are kept
    int m_lastKept = -1;
    std::vector<std::uint8_t> m_kept; // RGB, the kept upright rows
    std::vector<std::uint8_t> m_row;  // one mirrored row
};
