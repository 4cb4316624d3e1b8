#pragma once

#include <cstdint>

/// Takes a decoded picture row by row, top row first, so that a large picture never needs a
/// full-size RGB copy. A decoder asks before each row whether it is wanted and may skip the
/// work for rows that are not (it still reads them, so damaged data is noticed all the same).
class RgbRowReceiver
{
  public:
    virtual ~RgbRowReceiver() = default;

    /// The decoded size, before the first row.
    virtual void Start(int width, int height) = 0;

    /// Before Start, from a decoder that shrinks the picture as it decodes it (a JPEG's DCT
    /// scaling): the picture's own size, of which the decoded one is `eighths`/8 on both axes
    /// (libjpeg rounds the decoded size up). A receiver that places the picture by its own
    /// size does so from this, not from the rounded one.
    virtual void SetFullSize(int /*width*/, int /*height*/, int /*eighths*/) {}

    /// Whether row `y` is used; a row that is not need not be delivered.
    virtual bool Wants(int y) const = 0;

    /// Row `y`: `width` RGB triplets. Rows come in increasing order.
    virtual void Take(int y, const std::uint8_t* rgb) = 0;

    /// Whether the rows may come as 4-byte pixels in the order blue, green, red and a byte of
    /// no meaning (TakeBgrx) instead: a receiver that stores pixels that way saves converting
    /// every pixel. Asked after Start; a decoder that cannot deliver them calls Take as usual.
    virtual bool TakesBgrx() const { return false; }
    virtual void TakeBgrx(int /*y*/, const std::uint8_t* /*bgrx*/) {}
};
