#pragma once

#include "core/engine/random_source.h"

#include <deque>

/// Hands out the numbers it was given, in order, and counts the draws.
class ScriptedRandom : public RandomSource
{
  public:
    ScriptedRandom(std::deque<long> values, long max = 32767) : m_values(values), m_max(max) {}
    long Next() override
    {
        ++draws;
        if (m_values.empty())
            return 0;
        const long value = m_values.front();
        m_values.pop_front();
        return value;
    }
    long Max() const override { return m_max; }

    int draws = 0;

  private:
    std::deque<long> m_values;
    long m_max;
};
