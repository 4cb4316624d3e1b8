#include "core/platform/pictures/cover_scaler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Fixed-point weights: each destination sample's weights add up to exactly this.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The horizontal pass keeps 8 fractional bits (values up to 255 << 8) so that the vertical
// sum, at most (255 << 8) << kWeightBits, still fits in 32 bits.
constexpr int kHorizontalShift = kWeightBits - 8;

template <typename Filter>
void AddSample(Filter& f, std::vector<double>& raw, int sourceLength, int index, double w)
{
    if (w <= 0)
        return;
    f.source.push_back(std::clamp(index, 0, sourceLength - 1));
    raw.push_back(w);
}

// Normalises the raw weights of the last destination sample to integers summing to kWeightOne.
template <typename Filter> void FinishSample(Filter& f, const std::vector<double>& raw, int start)
{
    const int n = static_cast<int>(raw.size());
    double total = 0;
    for (double w : raw)
        total += w;
    int sum = 0;
    int largest = 0;
    for (int i = 0; i < n; ++i)
    {
        const int w = static_cast<int>(std::lround(raw[i] / total * kWeightOne));
        f.weight.push_back(w);
        sum += w;
        if (w > f.weight[start + largest])
            largest = i;
    }
    f.weight[start + largest] += kWeightOne - sum;
    f.first.push_back(start);
    f.count.push_back(n);
}
} // namespace

CoverRowScaler::AxisFilter CoverRowScaler::MakeAxisFilter(double cropStart, double cropLength,
                                                          int sourceLength, int targetLength)
{
    AxisFilter f;
    const double step = cropLength / targetLength;
    std::vector<double> raw;
    for (int i = 0; i < targetLength; ++i)
    {
        raw.clear();
        const int start = static_cast<int>(f.source.size());
        if (step <= 2.0)
        {
            // Bilinear: the two source samples around the destination sample's centre.
            const double centre = cropStart + (i + 0.5) * step - 0.5;
            const double base = std::floor(centre);
            const double frac = centre - base;
            AddSample(f, raw, sourceLength, static_cast<int>(base), 1 - frac);
            AddSample(f, raw, sourceLength, static_cast<int>(base) + 1, frac);
        }
        else
        {
            // Area average: every source sample the destination sample covers, by overlap.
            const double from = cropStart + i * step;
            const double to = from + step;
            for (int s = static_cast<int>(std::floor(from)); s < to; ++s)
                AddSample(f, raw, sourceLength, s,
                          std::min<double>(to, s + 1) - std::max<double>(from, s));
        }
        if (raw.empty())
            AddSample(f, raw, sourceLength, static_cast<int>(cropStart), 1);
        FinishSample(f, raw, start);
    }
    return f;
}

int CoverRowScaler::IdentityOffset(const AxisFilter& filter)
{
    const int length = static_cast<int>(filter.first.size());
    for (int i = 0; i < length; ++i)
    {
        const int first = filter.first[i];
        if (filter.count[i] != 1 || filter.weight[first] != kWeightOne ||
            filter.source[first] != filter.source[filter.first[0]] + i)
            return -1;
    }
    return length > 0 ? filter.source[filter.first[0]] : -1;
}

CoverRowScaler::CoverRowScaler(int targetWidth, int targetHeight, RgbRowSink sink)
    : m_targetWidth(std::max(0, targetWidth)), m_targetHeight(std::max(0, targetHeight)),
      m_sink(std::move(sink))
{
}

void CoverRowScaler::Start(int width, int height)
{
    StartCrop(width, height, CoverCrop(width, height, m_targetWidth, m_targetHeight));
}

void CoverRowScaler::StartCrop(int width, int height, const CropRect& crop)
{
    m_nextRow = 0;
    m_wanted.assign(static_cast<std::size_t>(std::max(0, height)), false);
    m_lastSource.clear();
    if (m_targetWidth == 0 || m_targetHeight == 0 || width <= 0 || height <= 0)
    {
        m_nextRow = m_targetHeight; // nothing to draw
        return;
    }
    m_columns = MakeAxisFilter(crop.x, crop.width, width, m_targetWidth);
    m_rows = MakeAxisFilter(crop.y, crop.height, height, m_targetHeight);
    m_copyColumn = IdentityOffset(m_columns);
    m_copyRow = m_copyColumn < 0 ? -1 : IdentityOffset(m_rows);

    // Each destination row reads a contiguous run of source rows, and the runs move down
    // with the rows: keeping the last `longest run` source rows is enough.
    m_ringRows = 1;
    m_lastSource.resize(static_cast<std::size_t>(m_targetHeight));
    for (int y = 0; y < m_targetHeight; ++y)
    {
        int last = 0;
        for (int r = 0; r < m_rows.count[y]; ++r)
        {
            const int source = m_rows.source[m_rows.first[y] + r];
            m_wanted[source] = true;
            last = std::max(last, source);
        }
        m_lastSource[y] = last;
        m_ringRows = std::max(m_ringRows, m_rows.count[y]);
    }
    const std::size_t rowValues = static_cast<std::size_t>(m_targetWidth) * 3;
    m_ring.assign(rowValues * m_ringRows, 0);
    m_sum.assign(rowValues, 0);
    m_out.assign(rowValues, 0);
}

int CoverRowScaler::TakePassedRow(int y)
{
    if (!Wants(y) || m_nextRow >= m_targetHeight)
        return -1;
    return m_nextRow++;
}

bool CoverRowScaler::Wants(int y) const
{
    return y >= 0 && static_cast<std::size_t>(y) < m_wanted.size() && m_wanted[y];
}

void CoverRowScaler::Take(int y, const std::uint8_t* rgb)
{
    if (m_copyRow >= 0)
    {
        // A picture the size of the target: the weights would reproduce each row exactly.
        const int destination = TakePassedRow(y);
        if (destination >= 0)
            m_sink(destination, rgb + static_cast<std::size_t>(m_copyColumn) * 3);
        return;
    }
    if (!Wants(y) || m_nextRow >= m_targetHeight)
        return;
    std::uint32_t* scaled =
        m_ring.data() + static_cast<std::size_t>(y % m_ringRows) * m_targetWidth * 3;
    constexpr std::uint32_t kRound = 1u << (kHorizontalShift - 1);
    for (int x = 0; x < m_targetWidth; ++x, scaled += 3)
    {
        std::uint32_t red = 0, green = 0, blue = 0;
        const int first = m_columns.first[x];
        for (int c = 0; c < m_columns.count[x]; ++c)
        {
            const std::uint8_t* p = rgb + m_columns.source[first + c] * 3;
            const std::uint32_t w = static_cast<std::uint32_t>(m_columns.weight[first + c]);
            red += p[0] * w;
            green += p[1] * w;
            blue += p[2] * w;
        }
        scaled[0] = (red + kRound) >> kHorizontalShift;
        scaled[1] = (green + kRound) >> kHorizontalShift;
        scaled[2] = (blue + kRound) >> kHorizontalShift;
    }
    while (m_nextRow < m_targetHeight && m_lastSource[m_nextRow] <= y)
        Emit(m_nextRow++);
}

void CoverRowScaler::Emit(int y)
{
    std::fill(m_sum.begin(), m_sum.end(), 0);
    const std::size_t rowValues = m_sum.size();
    for (int r = 0; r < m_rows.count[y]; ++r)
    {
        const int source = m_rows.source[m_rows.first[y] + r];
        const std::uint32_t weight = static_cast<std::uint32_t>(m_rows.weight[m_rows.first[y] + r]);
        const std::uint32_t* scaled =
            m_ring.data() + static_cast<std::size_t>(source % m_ringRows) * rowValues;
        for (std::size_t i = 0; i < rowValues; ++i)
            m_sum[i] += scaled[i] * weight;
    }
    constexpr int kFinalShift = 8 + kWeightBits;
    constexpr std::uint32_t kRound = 1u << (kFinalShift - 1);
    for (std::size_t i = 0; i < rowValues; ++i)
        m_out[i] = static_cast<std::uint8_t>(
            std::min<std::uint32_t>(255, (m_sum[i] + kRound) >> kFinalShift));
    m_sink(y, m_out.data());
}
