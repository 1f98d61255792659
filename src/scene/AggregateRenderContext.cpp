/*
 * Owns one render target and puts off its initialisation until the first BeginDraw, when the
 * window is at hand. Create raises the flag that BeginDraw consumes; Swap exchanges only the
 * target and leaves that flag as it is.
 */
#include "scene/AggregateRenderContext.h"

#include "scene/DIBRenderContext.h"
#include "scene/WindowRenderContext.h"

#include <utility>

namespace vorn {

void AggregateRenderContext::Create(bool useWindow, bool pixelFormatSet) {
    if (useWindow)
        current_ = std::make_unique<WindowRenderContext>(pixelFormatSet);
    else
        current_ = std::make_unique<DIBRenderContext>(antialias_);
    needsInitialize_ = true;
}

void AggregateRenderContext::Reset(bool useWindow) {
    // The old target is destroyed before its successor is constructed, so the two never coexist.
    current_.reset();
    Create(useWindow, false);
}

void AggregateRenderContext::Recreate(bool useWindow) {
    // Must be read before the reset destroys the target that knows it.
    const bool pixelFormatSet = current_ && current_->HasPixelFormat();
    current_.reset();
    Create(useWindow, pixelFormatSet);
}

void AggregateRenderContext::Release() {
    current_.reset();
}

std::unique_ptr<RenderContext> AggregateRenderContext::Swap(std::unique_ptr<RenderContext> target) {
    std::swap(current_, target);
    return target;
}

bool AggregateRenderContext::BeginDraw(RenderDevice* device, const RenderWindow& window,
                                       bool& initialized) {
    if (!current_)
        return false;
    if (needsInitialize_) {
        // Only ever set to true here, `initialized` keeps the caller's value on later passes.
        needsInitialize_ = false;
        current_->Initialize(window);
        initialized = true;
    }
    return current_->BeginDraw(device);
}

bool AggregateRenderContext::Present(RenderDevice* device) {
    return current_ && current_->Present(device);
}

} // namespace vorn
