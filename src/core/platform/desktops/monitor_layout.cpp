/*
 * Works out which of the listed monitors to paint and which parts of each to leave out. Duplicates
 * are dropped first, then each remaining rectangle is compared with the others, and one that its
 * inner monitors fill completely is left out.
 */
#include "core/platform/desktops/monitor_layout.h"

#include <algorithm>

namespace
{
// Shared edges count as inside, so equal rectangles contain each other.
bool Contains(const MonitorRect& outer, const MonitorRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Whether the parts together cover all of `whole`: every cell of the grid their edges make
// inside it lies in one of them.
bool CoveredBy(const MonitorRect& whole, const std::vector<MonitorRect>& parts)
{
    std::vector<int> xs{whole.x, whole.x + whole.width};
    std::vector<int> ys{whole.y, whole.y + whole.height};
    for (const MonitorRect& p : parts)
    {
        xs.insert(xs.end(), {p.x, p.x + p.width});
        ys.insert(ys.end(), {p.y, p.y + p.height});
    }
    // Neighbouring pairs of the sorted, distinct edges bound the grid cells. A whole 3840 wide
    // with parts at 0 and 1920, each 1920 wide, gives xs 0, 1920, 3840 and so two columns. No
    // part's edge runs through a cell, so testing whole cells is enough.
    for (auto* edges : {&xs, &ys})
    {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        {
            const MonitorRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (!Contains(whole, cell))
                continue;
            if (std::none_of(parts.begin(), parts.end(),
                             [&](const MonitorRect& p) { return Contains(p, cell); }))
                return false;
        }
    return true;
}
} // namespace

std::vector<MonitorToPaint> MonitorsToPaint(const std::vector<MonitorRect>& listed)
{
    std::vector<MonitorRect> distinct;
    for (const MonitorRect& m : listed)
        if (std::find(distinct.begin(), distinct.end(), m) == distinct.end())
            distinct.push_back(m);

    std::vector<MonitorToPaint> paint;
    for (const MonitorRect& m : distinct)
    {
        MonitorToPaint entry{m, {}};
        for (const MonitorRect& other : distinct)
            if (!(other == m) && Contains(m, other))
                entry.cutOut.push_back(other);
        // A monitor of zero width has no cells, so CoveredBy would be true for it even without
        // parts; the empty test keeps it.
        if (entry.cutOut.empty() || !CoveredBy(m, entry.cutOut))
            paint.push_back(std::move(entry));
    }
    return paint;
}
