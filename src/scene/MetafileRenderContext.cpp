#include "scene/MetafileRenderContext.h"

#include <cstdint>

namespace vorn {

platform::Size MetafileRenderContext::BitmapSizeFor(const platform::Rect& target) {
    const int width = target.Width();
    const int height = target.Height();
    if (width <= kMaxBitmapWidth)
        return {width, height};
    // In integers: the scaled width is exactly the cap, which 1200.0 / width * width need not be.
    const auto scaledHeight = static_cast<std::int64_t>(height) * kMaxBitmapWidth / width;
    return {kMaxBitmapWidth, static_cast<int>(scaledHeight)};
}

} // namespace vorn
