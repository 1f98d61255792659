#pragma once

#include "scene/DIBRenderContext.h"

#include <cstddef>
#include <optional>

namespace vorn {

// How a target is cut into horizontal bands.
struct BandLayout {
    int bandHeight = 0;
    int bandCount = 0;
};

// Bands of at most budget bytes each for a width x height target at bitsPerPixel (at least 8):
// none when the size is not positive, one when the whole target fits.
BandLayout ComputeBands(int width, int height, int bitsPerPixel, std::size_t budget);
// A tenth of the physical memory not in use, clamped to 1 MiB ... 64 MiB.
std::size_t ClampBandBudget(int memoryLoadPercent, std::uint64_t totalPhysical);
// The budget for this machine now, from /proc/meminfo.
std::size_t BandMemoryBudget();

// The printing target: the bitmap target cut into horizontal bands, each drawn as its own pass and
// copied into its slice of the target rectangle, so the off-screen buffer stays within a memory
// budget. Bands are taken from the bottom of the image upward.
class BandedRenderContext : public DIBRenderContext {
public:
    // As the bitmap target, through the banded SetTarget.
    void Initialize(const RenderWindow& window) override;

    // Stores the target, computes the bands and makes the bitmap one band high.
    void SetTarget(RenderDevice* device, const platform::Rect& target);
    void SetTarget(RenderDevice* device, platform::Size size);
    // Makes band index current and starts its pass; false past the last band.
    bool BeginBand(RenderDevice* device, int index);

    // The current band's rectangle inside the target rectangle. The top band is cut at the
    // target's top, so that no band writes above it.
    platform::Rect GetTargetRect() const override;
    // The full scene maps onto the target; the scissor box keeps the band's rows of it.
    void SetViewport() override;

    // Replaces the machine's budget for the following SetTarget (printing setups and tests).
    void SetMemoryBudget(std::size_t bytes) { forcedBudget_ = bytes; }

    int FullWidth() const { return fullWidth_; }
    int BandHeight() const { return bandHeight_; }
    int BandCount() const { return bandCount_; }
    int CurrentBand() const { return currentBand_; }

protected:
    // Only the rows of the current band that lie inside the target.
    platform::Rect ImageSourceRect() const override;

private:
    void SetupBands(RenderDevice* device);
    int VisibleRows() const;

    int fullWidth_ = 0;
    int bandHeight_ = 0;
    platform::Rect target_;
    int currentBand_ = 0;
    int bandCount_ = 1;
    std::optional<std::size_t> forcedBudget_;
};

} // namespace vorn
