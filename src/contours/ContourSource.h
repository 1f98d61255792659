#pragma once
// The data set that a contour model traces and takes its level range from: its plot's.
#include <cstdint>

namespace vorn {

class Plot3DData;

class ContourSource {
public:
    // The data set, or null without data.
    virtual const Plot3DData* GetData() const = 0;
    // How the data set's nodes map to plot coordinates (the plot's CoordinateSystem).
    virtual int32_t GetCoordinateSystem() const = 0;

protected:
    ~ContourSource() = default;
};

} // namespace vorn
