#include "platform/cover_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Fixed-point weights: each destination sample's weights add up to exactly this.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// For every destination coordinate along one axis, the source samples that feed it and their
// weights.
struct AxisFilter
{
    std::vector<int> first;  // index of the first weight in `source`/`weight`
    std::vector<int> count;  // how many
    std::vector<int> source; // source coordinate
    std::vector<int> weight; // fixed-point weight
};

void AddSample(AxisFilter& f, std::vector<double>& raw, int sourceLength, int index, double w)
{
    if (w <= 0)
        return;
    f.source.push_back(std::clamp(index, 0, sourceLength - 1));
    raw.push_back(w);
}

// Normalises the raw weights of the last destination sample to integers summing to kWeightOne.
void FinishSample(AxisFilter& f, const std::vector<double>& raw, int start)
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

AxisFilter MakeAxisFilter(double cropStart, double cropLength, int sourceLength, int targetLength)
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
} // namespace

void ScaleCrop(const RgbImage& picture, const CropRect& crop, int targetWidth, int targetHeight,
               const RgbRowSink& sink)
{
    if (targetWidth <= 0 || targetHeight <= 0 || picture.width <= 0 || picture.height <= 0)
        return;
    const AxisFilter columns = MakeAxisFilter(crop.x, crop.width, picture.width, targetWidth);
    const AxisFilter rows = MakeAxisFilter(crop.y, crop.height, picture.height, targetHeight);

    // The horizontal pass keeps 8 fractional bits (values up to 255 << 8) so that the vertical
    // sum, at most (255 << 8) << kWeightBits, still fits in 32 bits.
    constexpr int kHorizontalShift = kWeightBits - 8;
    std::vector<std::uint32_t> accumulated(static_cast<std::size_t>(targetWidth) * 3);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(targetWidth) * 3);
    for (int y = 0; y < targetHeight; ++y)
    {
        std::fill(accumulated.begin(), accumulated.end(), 0);
        for (int r = 0; r < rows.count[y]; ++r)
        {
            const std::uint8_t* src = picture.Row(rows.source[rows.first[y] + r]);
            const std::uint32_t rowWeight =
                static_cast<std::uint32_t>(rows.weight[rows.first[y] + r]);
            std::uint32_t* acc = accumulated.data();
            for (int x = 0; x < targetWidth; ++x, acc += 3)
            {
                std::uint32_t red = 0, green = 0, blue = 0;
                const int first = columns.first[x];
                for (int c = 0; c < columns.count[x]; ++c)
                {
                    const std::uint8_t* p = src + columns.source[first + c] * 3;
                    const std::uint32_t w = static_cast<std::uint32_t>(columns.weight[first + c]);
                    red += p[0] * w;
                    green += p[1] * w;
                    blue += p[2] * w;
                }
                constexpr std::uint32_t kRound = 1u << (kHorizontalShift - 1);
                acc[0] += ((red + kRound) >> kHorizontalShift) * rowWeight;
                acc[1] += ((green + kRound) >> kHorizontalShift) * rowWeight;
                acc[2] += ((blue + kRound) >> kHorizontalShift) * rowWeight;
            }
        }
        constexpr int kFinalShift = 8 + kWeightBits;
        constexpr std::uint32_t kRound = 1u << (kFinalShift - 1);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint8_t>(
                std::min<std::uint32_t>(255, (accumulated[i] + kRound) >> kFinalShift));
        sink(y, out.data());
    }
}
