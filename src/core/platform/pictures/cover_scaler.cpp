#include "core/platform/pictures/cover_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Fixed-point weights: each destination sample's weights add up to exactly this. Lanczos has
// negative lobes, so a weight may be negative, and the sum of their sizes reaches about 1.3.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The horizontal pass keeps 6 fractional bits in 16-bit values: a sample with the filter's
// overshoot, about -0.3 to 1.3 times 255, times 64, fits; the vertical sum of such values times
// the weights, below 2^30, fits in 32 bits.
constexpr int kIntermediateBits = 6;
constexpr int kHorizontalShift = kWeightBits - kIntermediateBits;
constexpr int kVerticalShift = kWeightBits + kIntermediateBits;
// Up to this step (source samples per destination sample) the last scaling step is Lanczos-3;
// beyond it an area average, whose taps grow with the step far more slowly.
constexpr double kLanczosMaxStep = 2.0;
constexpr double kLanczosLobes = 3.0;

double Sinc(double x)
{
    if (std::abs(x) < 1e-9)
        return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

double Lanczos3(double x)
{
    return std::abs(x) < kLanczosLobes ? Sinc(x) * Sinc(x / kLanczosLobes) : 0.0;
}

// The source samples one destination sample reads, from `first` on, as real weights.
struct RawTaps
{
    int first = 0;
    std::vector<double> weight;
};

// Adds `w` for source sample `index`; samples beyond the picture's edges repeat the edge.
void AddTap(RawTaps& taps, int lowest, int sourceLength, int index, double w)
{
    const int clamped = std::clamp(index, 0, sourceLength - 1) - lowest;
    if (clamped >= static_cast<int>(taps.weight.size()))
        taps.weight.resize(static_cast<std::size_t>(clamped) + 1, 0.0);
    taps.weight[static_cast<std::size_t>(clamped)] += w;
}

RawTaps RawTapsFor(int i, double cropStart, double step, int sourceLength)
{
    RawTaps taps;
    if (step <= kLanczosMaxStep)
    {
        // The kernel widens with the step while shrinking, so that it passes no detail finer
        // than the target can show; while enlarging it interpolates between the samples.
        const double scale = std::max(1.0, step);
        const double reach = kLanczosLobes * scale;
        const double centre = cropStart + (i + 0.5) * step - 0.5;
        const int from = static_cast<int>(std::ceil(centre - reach));
        const int to = static_cast<int>(std::floor(centre + reach));
        taps.first = std::clamp(from, 0, sourceLength - 1);
        for (int s = from; s <= to; ++s)
            AddTap(taps, taps.first, sourceLength, s, Lanczos3((s - centre) / scale));
    }
    else
    {
        // Every source sample the destination sample covers, by overlap.
        const double from = cropStart + i * step;
        const double to = from + step;
        taps.first = std::clamp(static_cast<int>(std::floor(from)), 0, sourceLength - 1);
        for (int s = static_cast<int>(std::floor(from)); s < to; ++s)
            AddTap(taps, taps.first, sourceLength, s,
                   std::min<double>(to, s + 1) - std::max<double>(from, s));
    }
    return taps;
}

// Rounds the weights to integers that add up to exactly kWeightOne (the largest takes the
// rounding error), and drops the zero ones at either end.
void Quantise(const RawTaps& raw, int& first, std::vector<int>& weights)
{
    weights.clear();
    double total = 0;
    for (double w : raw.weight)
        total += w;
    if (!(total > 0))
    {
        first = raw.first;
        weights.push_back(kWeightOne);
        return;
    }
    int sum = 0;
    std::size_t largest = 0;
    for (std::size_t t = 0; t < raw.weight.size(); ++t)
    {
        weights.push_back(static_cast<int>(std::lround(raw.weight[t] / total * kWeightOne)));
        sum += weights.back();
        if (weights[t] > weights[largest])
            largest = t;
    }
    weights[largest] += kWeightOne - sum;
    std::size_t begin = 0;
    std::size_t end = weights.size();
    while (weights[begin] == 0)
        ++begin;
    while (weights[end - 1] == 0)
        --end;
    weights.assign(weights.begin() + static_cast<std::ptrdiff_t>(begin),
                   weights.begin() + static_cast<std::ptrdiff_t>(end));
    first = raw.first + static_cast<int>(begin);
}

// One source row filtered along x: `width` destination pixels of `Bytes` values each.
template <int Bytes>
void FilterRow(const std::uint8_t* source, const std::vector<int>& firsts,
               const std::int16_t* weights, int taps, int width, std::int16_t* out)
{
    constexpr std::int32_t kRound = 1 << (kHorizontalShift - 1);
    for (int x = 0; x < width; ++x, weights += taps, out += Bytes)
    {
        const std::uint8_t* p = source + static_cast<std::size_t>(firsts[x]) * Bytes;
        std::int32_t sum[Bytes] = {};
        for (int t = 0; t < taps; ++t, p += Bytes)
            for (int c = 0; c < Bytes; ++c)
                sum[c] += p[c] * weights[t];
        for (int c = 0; c < Bytes; ++c)
            out[c] = static_cast<std::int16_t>((sum[c] + kRound) >> kHorizontalShift);
    }
}

#if defined(__SSE2__)
// FilterRow<4> with SSE2, two taps at a time: the two pixels' bytes interleaved and widened to
// 16 bits, multiplied by the two weights and added pairwise (pmaddwd) give all four channels'
// partial sums at once. Needs an even number of taps.
void FilterRowBgrx(const std::uint8_t* source, const std::vector<int>& firsts,
                   const std::int16_t* weights, int taps, int width, std::int16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
    for (int x = 0; x < width; x += 2, out += 8)
    {
        __m128i sums[2] = {round, round};
        for (int half = 0; half < 2 && x + half < width; ++half, weights += taps)
        {
            const std::uint8_t* p = source + static_cast<std::size_t>(firsts[x + half]) * 4;
            __m128i sum = round;
            for (int t = 0; t < taps; t += 2, p += 8)
            {
                std::int32_t pair;
                std::memcpy(&pair, weights + t, sizeof pair);
                const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
                const __m128i interleaved = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 4));
                sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(interleaved, zero),
                                                        _mm_set1_epi32(pair)));
            }
            sums[half] = sum;
        }
        const __m128i packed = _mm_packs_epi32(_mm_srai_epi32(sums[0], kHorizontalShift),
                                               _mm_srai_epi32(sums[1], kHorizontalShift));
        if (x + 1 < width)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
        else
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    }
}
#endif

// Adds filtered rows up along y into finished 8-bit values.
void FilterColumn(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                  std::size_t values, std::uint8_t* out)
{
    constexpr std::int32_t kRound = 1 << (kVerticalShift - 1);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight values at a time, two rows at a time: their values interleaved, multiplied by the
    // two weights and added pairwise (pmaddwd).
    const __m128i round = _mm_set1_epi32(kRound);
    for (; i + 8 <= values; i += 8)
    {
        __m128i low = round, high = round;
        for (int t = 0; t < taps; t += 2)
        {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
            const bool pair = t + 1 < taps;
            const __m128i b =
                pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + i))
                     : _mm_setzero_si128();
            const int w1 = pair ? weights[t + 1] : 0;
            const __m128i w =
                _mm_set1_epi32(static_cast<std::uint16_t>(weights[t]) |
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(w1) << 16));
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        const __m128i words = _mm_packs_epi32(_mm_srai_epi32(low, kVerticalShift),
                                              _mm_srai_epi32(high, kVerticalShift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
#endif
    for (; i < values; ++i)
    {
        std::int32_t sum = kRound;
        for (int t = 0; t < taps; ++t)
            sum += rows[t][i] * weights[t];
        out[i] = static_cast<std::uint8_t>(std::clamp(sum >> kVerticalShift, 0, 255));
    }
}
} // namespace

CoverRowScaler::AxisFilter CoverRowScaler::MakeAxisFilter(double cropStart, double cropLength,
                                                          int sourceLength, int targetLength,
                                                          bool evenTaps)
{
    const double step = cropLength / targetLength;
    std::vector<int> firsts(static_cast<std::size_t>(targetLength));
    std::vector<std::vector<int>> weights(static_cast<std::size_t>(targetLength));
    AxisFilter f;
    for (int i = 0; i < targetLength; ++i)
    {
        Quantise(RawTapsFor(i, cropStart, step, sourceLength), firsts[i], weights[i]);
        f.taps = std::max(f.taps, static_cast<int>(weights[i].size()));
    }
    if (evenTaps && f.taps > 1 && f.taps % 2 == 1 && f.taps < sourceLength)
        ++f.taps;
    // Every destination sample reads the same number of taps: one that needs fewer reads
    // zeros, shifted left at the picture's end so that it stays inside.
    f.first.resize(static_cast<std::size_t>(targetLength));
    f.weight.assign(static_cast<std::size_t>(targetLength) * f.taps, 0);
    for (int i = 0; i < targetLength; ++i)
    {
        const int first = std::min(firsts[i], sourceLength - f.taps);
        f.first[i] = first;
        std::int16_t* row = f.weight.data() + static_cast<std::size_t>(i) * f.taps;
        for (std::size_t t = 0; t < weights[i].size(); ++t)
            row[firsts[i] - first + static_cast<int>(t)] = static_cast<std::int16_t>(weights[i][t]);
    }
    return f;
}

int CoverRowScaler::IdentityOffset(const AxisFilter& filter)
{
    if (filter.taps != 1 || filter.first.empty())
        return -1;
    for (std::size_t i = 0; i < filter.first.size(); ++i)
        if (filter.weight[i] != kWeightOne ||
            filter.first[i] != filter.first[0] + static_cast<int>(i))
            return -1;
    return filter.first[0];
}

CoverRowScaler::CoverRowScaler(int targetWidth, int targetHeight, RgbRowSink sink)
    : m_targetWidth(std::max(0, targetWidth)), m_targetHeight(std::max(0, targetHeight)),
      m_sink(std::move(sink))
{
}

void CoverRowScaler::SetFullSize(int width, int height, int eighths)
{
    m_fullWidth = width;
    m_fullHeight = height;
    m_eighths = eighths;
}

void CoverRowScaler::Start(int width, int height)
{
    if (m_fullWidth <= 0 || m_fullHeight <= 0 || m_eighths <= 0)
        return StartCrop(width, height, CoverCrop(width, height, m_targetWidth, m_targetHeight));
    // The decoded picture is the full one at eighths/8, but for its last row and column, which
    // libjpeg makes from what is left of the picture: the crop is the full one's, scaled.
    const double scale = m_eighths / 8.0;
    const CropRect full = CoverCrop(m_fullWidth, m_fullHeight, m_targetWidth, m_targetHeight);
    m_fullWidth = m_fullHeight = 0;
    StartCrop(width, height,
              {full.x * scale, full.y * scale, full.width * scale, full.height * scale});
}

void CoverRowScaler::StartCrop(int width, int height, const CropRect& crop)
{
    m_nextRow = 0;
    m_sourceWidth = std::max(0, width);
    m_wanted.assign(static_cast<std::size_t>(std::max(0, height)), false);
    m_copyColumn = m_copyRow = -1;
    if (m_targetWidth == 0 || m_targetHeight == 0 || width <= 0 || height <= 0)
    {
        m_nextRow = m_targetHeight; // nothing to draw
        return;
    }
    m_columns = MakeAxisFilter(crop.x, crop.width, width, m_targetWidth, true);
    m_rows = MakeAxisFilter(crop.y, crop.height, height, m_targetHeight, false);
    m_copyColumn = IdentityOffset(m_columns);
    m_copyRow = m_copyColumn < 0 ? -1 : IdentityOffset(m_rows);

    // Each destination row reads a run of m_rows.taps source rows, and the runs move down with
    // the rows: keeping the last that many source rows is enough.
    m_ringRows = m_rows.taps;
    for (int y = 0; y < m_targetHeight; ++y)
        for (int t = 0; t < m_rows.taps; ++t)
            m_wanted[static_cast<std::size_t>(m_rows.first[y] + t)] = true;
    const std::size_t rowValues = static_cast<std::size_t>(m_targetWidth) * m_pixelBytes;
    m_ring.assign(m_copyRow >= 0 ? 0 : rowValues * m_ringRows, 0);
    m_out.assign(rowValues, 0);
}

bool CoverRowScaler::Wants(int y) const
{
    return y >= 0 && static_cast<std::size_t>(y) < m_wanted.size() && m_wanted[y];
}

void CoverRowScaler::Take(int y, const std::uint8_t* rgb)
{
    if (m_pixelBytes == 3 || !Wants(y))
        return TakePixels(y, rgb);
    // A decoder that has no 4-byte rows for this picture (CMYK, BMP) still sends RGB.
    m_recast.resize(static_cast<std::size_t>(m_sourceWidth) * 4);
    std::uint8_t* out = m_recast.data();
    for (int x = 0; x < m_sourceWidth; ++x, rgb += 3, out += 4)
    {
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
        out[3] = 0xFF;
    }
    TakePixels(y, m_recast.data());
}

void CoverRowScaler::TakeBgrx(int y, const std::uint8_t* bgrx)
{
    if (m_pixelBytes == 4 || !Wants(y))
        return TakePixels(y, bgrx);
    m_recast.resize(static_cast<std::size_t>(m_sourceWidth) * 3);
    std::uint8_t* out = m_recast.data();
    for (int x = 0; x < m_sourceWidth; ++x, bgrx += 4, out += 3)
    {
        out[0] = bgrx[2];
        out[1] = bgrx[1];
        out[2] = bgrx[0];
    }
    TakePixels(y, m_recast.data());
}

void CoverRowScaler::TakePixels(int y, const std::uint8_t* pixels)
{
    if (!Wants(y) || m_nextRow >= m_targetHeight)
        return;
    if (m_copyRow >= 0)
    {
        // A picture the size of the target: the weights would reproduce each row exactly.
        m_sink(m_nextRow++, pixels + static_cast<std::size_t>(m_copyColumn) * m_pixelBytes);
        return;
    }
    std::int16_t* filtered =
        m_ring.data() + static_cast<std::size_t>(y % m_ringRows) * m_out.size();
#if defined(__SSE2__)
    if (m_pixelBytes == 4 && m_columns.taps % 2 == 0)
        FilterRowBgrx(pixels, m_columns.first, m_columns.weight.data(), m_columns.taps,
                      m_targetWidth, filtered);
    else
#endif
        if (m_pixelBytes == 4)
        FilterRow<4>(pixels, m_columns.first, m_columns.weight.data(), m_columns.taps,
                     m_targetWidth, filtered);
    else
        FilterRow<3>(pixels, m_columns.first, m_columns.weight.data(), m_columns.taps,
                     m_targetWidth, filtered);
    while (m_nextRow < m_targetHeight && m_rows.first[m_nextRow] + m_rows.taps - 1 <= y)
        Emit(m_nextRow++);
}

void CoverRowScaler::Emit(int y)
{
    const int taps = m_rows.taps;
    m_tapRows.resize(static_cast<std::size_t>(taps));
    for (int t = 0; t < taps; ++t)
        m_tapRows[t] = m_ring.data() +
                       static_cast<std::size_t>((m_rows.first[y] + t) % m_ringRows) * m_out.size();
    FilterColumn(m_tapRows.data(), m_rows.weight.data() + static_cast<std::size_t>(y) * taps, taps,
                 m_out.size(), m_out.data());
    m_sink(y, m_out.data());
}
