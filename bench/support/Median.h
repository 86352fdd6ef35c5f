#pragma once
// The median of a benchmark's samples: the middle one, or the upper of the
// two; 0 when there are none.

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}
