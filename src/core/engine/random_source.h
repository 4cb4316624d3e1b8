#pragma once

/// Where the random choice takes its numbers from; tests script it.
class RandomSource
{
  public:
    virtual ~RandomSource() = default;
    /// A number from 0 to Max().
    virtual long Next() = 0;
    virtual long Max() const = 0;
};

/// The C library's generator (seeded once at start with srand).
class StdRandom : public RandomSource
{
  public:
    long Next() override;
    long Max() const override;
};
