#pragma once

#include "scene/DIBRenderContext.h"

namespace vorn {

// The metafile target: the scene is drawn into a bitmap of at most 1200 pixels across, which the
// metafile records as one scaled image copy into the target rectangle. Metafile output and the
// control image use it for one pass.
class MetafileRenderContext : public DIBRenderContext {
public:
    static constexpr int kMaxBitmapWidth = 1200;

    // The bitmap size for a target: scaled down to 1200 pixels across when wider, else the same.
    static platform::Size BitmapSizeFor(const platform::Rect& target);

    // Stores the target and builds the bitmap of the given size.
    void SetTarget(RenderDevice* referenceDevice, const platform::Rect& target,
                   platform::Size bitmapSize) {
        DIBRenderContext::SetTarget(referenceDevice, target, bitmapSize);
    }
    // Stores the target and builds the bitmap of BitmapSizeFor(target).
    void SetTarget(RenderDevice* referenceDevice, const platform::Rect& target) {
        SetTarget(referenceDevice, target, BitmapSizeFor(target));
    }

    // Metafiles always receive a scaled copy, never a block copy.
    bool IsMetafile() const override { return true; }
};

} // namespace vorn
