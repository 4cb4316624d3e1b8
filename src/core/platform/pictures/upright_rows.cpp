/*
 * Sits between a decoder and the target receiver. Start asks the target which upright rows it
 * wants and sizes one buffer for that span, Take copies stored pixels to their upright places in
 * it, and Finish hands the rows on in order. Orientation 2 bypasses the buffer, so for the others
 * the target gets no row until Finish runs.
 */
#include "core/platform/pictures/upright_rows.h"

#include "core/platform/pictures/exif_orientation.h"

#include <algorithm>

void UprightRows::Start(int width, int height)
{
    m_width = width;
    m_height = height;
    const bool swap = OrientationSwapsSides(m_orientation);
    m_uprightWidth = swap ? height : width;
    const int uprightHeight = swap ? width : height;
    m_target.Start(m_uprightWidth, uprightHeight);
    m_kept.clear();
    m_firstKept = 0;
    // Last below first means that nothing is kept; the loop below, Wants and Finish all rely on
    // this.
    m_lastKept = -1;
    if (m_orientation == 2)
    {
        m_row.resize(static_cast<std::size_t>(width) * 3);
        return;
    }
    for (int y = 0; y < uprightHeight; ++y)
    {
        if (!m_target.Wants(y))
            continue;
        if (m_lastKept < m_firstKept)
            m_firstKept = y;
        m_lastKept = y;
    }
    // The span includes unwanted rows in between: wanting rows 10, 12 and 20 keeps 11 rows.
    if (m_lastKept >= m_firstKept)
        m_kept.resize(static_cast<std::size_t>(m_lastKept - m_firstKept + 1) * m_uprightWidth * 3);
}

// Needs the orientation already set. The scale is the same on both axes, so eighths passes through
// unchanged.
void UprightRows::SetFullSize(int width, int height, int eighths)
{
    if (OrientationSwapsSides(m_orientation))
        std::swap(width, height);
    m_target.SetFullSize(width, height, eighths);
}

bool UprightRows::Wants(int y) const
{
    switch (m_orientation)
    {
    case 2:
        return m_target.Wants(y);
    case 3:
    case 4:
        // A stored row stays a row, counted from the bottom.
        return m_target.Wants(m_height - 1 - y);
    default:
        // A stored row becomes a column, which crosses every kept row.
        return m_lastKept >= m_firstKept;
    }
}

// Does no range check: uprightY must lie in m_firstKept..m_lastKept. With m_firstKept 10 and an
// upright width of 100, pixel (5, 12) is at byte (2 * 100 + 5) * 3 = 615.
std::uint8_t* UprightRows::KeptPixel(int uprightX, int uprightY)
{
    return m_kept.data() +
           (static_cast<std::size_t>(uprightY - m_firstKept) * m_uprightWidth + uprightX) * 3;
}

void UprightRows::Take(int y, const std::uint8_t* rgb)
{
    if (m_orientation == 2)
    {
        for (int x = 0; x < m_width; ++x)
            std::copy(rgb + x * 3, rgb + x * 3 + 3, m_row.data() + (m_width - 1 - x) * 3);
        m_target.Take(y, m_row.data());
        return;
    }
    if (m_orientation == 3 || m_orientation == 4)
    {
        const int uprightY = m_height - 1 - y;
        if (uprightY < m_firstKept || uprightY > m_lastKept)
            return;
        if (m_orientation == 4)
        {
            std::copy(rgb, rgb + static_cast<std::size_t>(m_width) * 3, KeptPixel(0, uprightY));
            return;
        }
        for (int x = 0; x < m_width; ++x)
            std::copy(rgb + x * 3, rgb + x * 3 + 3, KeptPixel(m_width - 1 - x, uprightY));
        return;
    }
    // The stored row becomes the upright column X; its pixel x lands in upright row Y.
    const bool columnFromRight = m_orientation == 6 || m_orientation == 7;
    const bool rowsFromBottom = m_orientation == 7 || m_orientation == 8;
    // In a stored 4x3 picture with orientation 6, pixel x = 1 of row 0 lands in column 2, row 1.
    const int uprightX = columnFromRight ? m_height - 1 - y : y;
    // Limits x to pixels that land in kept rows. Counted from the bottom, the ends trade places:
    // width 100 with rows 10..19 kept gives x = 80..89.
    const int firstX = rowsFromBottom ? m_width - 1 - m_lastKept : m_firstKept;
    const int lastX = rowsFromBottom ? m_width - 1 - m_firstKept : m_lastKept;
    for (int x = std::max(0, firstX); x <= std::min(m_width - 1, lastX); ++x)
    {
        const int uprightY = rowsFromBottom ? m_width - 1 - x : x;
        std::copy(rgb + x * 3, rgb + x * 3 + 3, KeptPixel(uprightX, uprightY));
    }
}

void UprightRows::Finish()
{
    if (m_orientation == 2)
        return;
    // The kept span may have gaps, so the target is asked again for each row.
    for (int y = m_firstKept; y <= m_lastKept; ++y)
        if (m_target.Wants(y))
            m_target.Take(y, KeptPixel(0, y));
}
