/*
 * Splits a target into horizontal bands so that the off-screen bitmap need not hold the whole
 * image. SetTarget works out the bands first and then gives the base class a bitmap one band high.
 * BeginBand stores the index and starts the inherited pass, whose SetViewport shifts the scene to
 * that band; the inherited Present asks GetTargetRect and ImageSourceRect where the slice goes.
 * These overrides read currentBand_, so it has to stay the same from BeginBand to Present.
 */
#include "scene/BandedRenderContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn {
namespace {

constexpr std::size_t kMinBudget = 0x100000;
constexpr std::size_t kMaxBudget = 0x4000000;

} // namespace

BandLayout ComputeBands(int width, int height, int bitsPerPixel, std::size_t budget) {
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t bytesPerRow =
        (static_cast<std::size_t>(std::max(bitsPerPixel, 8)) * width + 7) / 8;
    int bandHeight = height;
    // At 1000 x 1000 and 32 bits a row takes 4000 bytes, so a budget of 1048576 gives 262 rows a
    // band and (1000 + 261) / 262 = 4 bands, the last with 214 rows. Keeping at least one row
    // avoids a zero divisor below.
    if (bytesPerRow * height > budget)
        bandHeight = static_cast<int>(std::max<std::size_t>(budget / bytesPerRow, 1));
    return {bandHeight, (height + bandHeight - 1) / bandHeight};
}

std::size_t ClampBandBudget(int memoryLoadPercent, std::uint64_t totalPhysical) {
    const int freePercent = 100 - std::clamp(memoryLoadPercent, 0, 100);
    const std::uint64_t budget = static_cast<std::uint64_t>(freePercent) * totalPhysical / 1000;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(budget, kMinBudget, kMaxBudget));
}

std::size_t BandMemoryBudget() {
    std::ifstream meminfo("/proc/meminfo");
    std::uint64_t totalKiB = 0;
    std::uint64_t availableKiB = 0;
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t value = 0;
        fields >> key >> value;
        if (key == "MemTotal:")
            totalKiB = value;
        else if (key == "MemAvailable:")
            availableKiB = value;
    }
    if (totalKiB == 0)
        return kMinBudget;
    // If no MemAvailable line was read, the load is 100 and the budget falls to the minimum.
    const int load = static_cast<int>(100 - std::min(availableKiB, totalKiB) * 100 / totalKiB);
    return ClampBandBudget(load, totalKiB * 1024);
}

void BandedRenderContext::Initialize(const RenderWindow& window) {
    SetTarget(nullptr, platform::Rect{0, 0, window.width, window.height});
}

void BandedRenderContext::SetTarget(RenderDevice* device, platform::Size size) {
    SetTarget(device, platform::Rect{0, 0, size.cx, size.cy});
}

void BandedRenderContext::SetTarget(RenderDevice* device, const platform::Rect& target) {
    target_ = target;
    currentBand_ = 0;
    SetupBands(device);
    DIBRenderContext::SetTarget(device, target, {fullWidth_, bandHeight_});
}

void BandedRenderContext::SetupBands(RenderDevice* device) {
    const int width = target_.Width();
    const int height = target_.Height();
    const int bitsPerPixel = device ? device->BitsPerPixel() : 32;
    const BandLayout layout =
        ComputeBands(width, height, bitsPerPixel, forcedBudget_.value_or(BandMemoryBudget()));
    bandCount_ = layout.bandCount;
    bandHeight_ = layout.bandHeight;
    fullWidth_ = bandCount_ > 0 ? width : 0;
}

bool BandedRenderContext::BeginBand(RenderDevice* device, int index) {
    if (index < 0 || index >= bandCount_)
        return false;
    currentBand_ = index;
    return BeginDraw(device);
}

int BandedRenderContext::VisibleRows() const {
    return std::min(bandHeight_, target_.Height() - currentBand_ * bandHeight_);
}

platform::Rect BandedRenderContext::GetTargetRect() const {
    const int bottom = target_.bottom - currentBand_ * bandHeight_;
    return {target_.left, bottom - VisibleRows(), target_.right, bottom};
}

platform::Rect BandedRenderContext::ImageSourceRect() const {
    // The band fills the buffer from its bottom row, which is the last row of the top-down bitmap:
    // 214 visible rows of 262 start at row 48.
    return {0, bandHeight_ - VisibleRows(), fullWidth_, bandHeight_};
}

void BandedRenderContext::SetViewport() {
    // The negative origin brings the band's first row to buffer row 0: band 3 of 262 rows uses
    // -786. The scissor box also limits glClear, which a viewport does not.
    glViewport(0, -currentBand_ * bandHeight_, target_.Width(), target_.Height());
    glScissor(0, 0, target_.Width(), VisibleRows());
    glEnable(GL_SCISSOR_TEST);
}

} // namespace vorn
