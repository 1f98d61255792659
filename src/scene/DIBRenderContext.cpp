/*
 * Draws the scene into an off-screen OpenGL buffer and turns its pixels into a bitmap for the
 * destination device. SetTarget sizes bitmap and context together; BeginDraw makes the context
 * current and sets the viewport. With several samples, BeginScenePass and EndScenePass enclose
 * each drawing, counted from 0, and add the buffer to passSums_. Present then lets ReadBack store
 * either the buffer or the mean of the sums, copies the image to the device and unbinds.
 */
#include "scene/DIBRenderContext.h"

#include "platform/gl/OffscreenGlContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace vorn {

void DIBRenderContext::Initialize(const RenderWindow& window) {
    SetTarget(nullptr, {0, 0, window.width, window.height}, {window.width, window.height});
}

void DIBRenderContext::SetTarget(RenderDevice* device, const platform::Rect& target,
                                 platform::Size size) {
    target_ = target;
    if (size.cx <= 0 || size.cy <= 0 || (size.cx == width_ && size.cy == height_))
        return;
    // MakeGLContext takes its size from these two members, so they change before a context is
    // created.
    width_ = size.cx;
    height_ = size.cy;
    image_ = platform::Bitmap(width_, height_);
    auto* context = static_cast<platform::OffscreenGlContext*>(GLContext());
    // A size the renderer cannot hold leaves no context rather than one of the old size.
    if (context && context->Resize(width_, height_))
        return;
    CreateGLContext(device, context != nullptr);
}

std::unique_ptr<platform::GlContext> DIBRenderContext::MakeGLContext() {
    return platform::OffscreenGlContext::Create(width_, height_);
}

namespace {

struct SampleOffset {
    double x;
    double y;
};

// Where in the pixel each pass samples, in sixteenths of a pixel from its centre: the rotated
// grid for 4 and the spread pattern for 8 that multisampling hardware uses, the diagonal for 2.
std::span<const SampleOffset> SamplePattern(int samples) {
    // The offsets in each table sum to zero in x and in y, so averaging the passes does not shift
    // the image, and none exceeds 7/16 of a pixel.
    static constexpr SampleOffset kTwo[] = {{4, 4}, {-4, -4}};
    static constexpr SampleOffset kFour[] = {{-2, -6}, {6, -2}, {-6, 2}, {2, 6}};
    static constexpr SampleOffset kEight[] = {{1, -3}, {-1, 3},  {5, 1}, {-3, -5},
                                              {-5, 5}, {-7, -1}, {3, 7}, {7, -7}};
    switch (samples) {
    case 2:
        return kTwo;
    case 4:
        return kFour;
    case 8:
        return kEight;
    default:
        return {};
    }
}

} // namespace

// A sample count without a pattern, such as 3, draws once.
int DIBRenderContext::ScenePasses() const {
    return GLContext() ? std::max<int>(1, static_cast<int>(SamplePattern(antialias_).size())) : 1;
}

void DIBRenderContext::BeginScenePass(int pass) {
    const std::span<const SampleOffset> pattern = SamplePattern(antialias_);
    if (pattern.empty())
        return;
    auto* context = static_cast<platform::OffscreenGlContext*>(GLContext());
    const SampleOffset& offset = pattern[static_cast<size_t>(pass) % pattern.size()];
    context->SetSubpixelViewport(offset.x / 16, offset.y / 16);
}

void DIBRenderContext::EndScenePass(int pass) {
    if (ScenePasses() <= 1)
        return;
    auto* context = static_cast<platform::OffscreenGlContext*>(GLContext());
    const std::vector<uint8_t> rgba = context->ReadPixels();
    // Pass 0 discards the previous image's sums, so it has to come first.
    if (pass == 0) {
        passSums_.assign(rgba.size(), 0);
        passesSummed_ = 0;
    }
    // A buffer whose size differs from that of pass 0 is left out of both the sums and the count,
    // so the mean still matches the passes added.
    if (passSums_.size() != rgba.size())
        return;
    for (size_t i = 0; i < rgba.size(); ++i)
        passSums_[i] = static_cast<uint16_t>(passSums_[i] + rgba[i]);
    ++passesSummed_;
}

bool DIBRenderContext::BeginDraw(RenderDevice* device) {
    if (!FontRenderContext::BeginDraw(device) || !MakeCurrent(device))
        return false;
    // The viewport call needs the context made current above; being virtual, it lets a subclass
    // show only its part of the scene.
    SetViewport();
    return true;
}

void DIBRenderContext::SetViewport() {
    glViewport(0, 0, width_, height_);
}

bool DIBRenderContext::Present(RenderDevice* device) {
    if (GLContext()) {
        ReadBack();
        if (device)
            CopyToDevice(*device);
    }
    Unbind(device);
    return false;
}

void DIBRenderContext::ReadBack() {
    auto* context = static_cast<platform::OffscreenGlContext*>(GLContext());
    // A single pass is never summed, so the buffer itself holds the image.
    if (passesSummed_ <= 1) {
        const std::vector<uint8_t> rgba = context->ReadPixels();
        StoreImage(rgba, context->Width(), context->Height(), [](uint8_t value) { return value; });
        return;
    }
    // The rounded mean of every possible sum, looked up rather than divided per channel.
    const auto passes = static_cast<uint32_t>(passesSummed_);
    // The largest sum is passes * 255, hence the one extra entry. With 4 passes a sum of 510 gives
    // (510 + 2) / 4 = 128, which is 127.5 rounded up.
    std::vector<uint8_t> mean(passes * 255 + 1);
    for (uint32_t sum = 0; sum < mean.size(); ++sum)
        mean[sum] = static_cast<uint8_t>((sum + passes / 2) / passes);
    StoreImage(passSums_, context->Width(), context->Height(),
               [&mean](uint16_t sum) { return mean[sum]; });
}

template <class Channel, class ToByte>
void DIBRenderContext::StoreImage(const std::vector<Channel>& rgba, int width, int height,
                                  ToByte toByte) {
    // On any size mismatch the previous image stays, and the loops below cannot run out of range.
    if (image_.Width() != width || image_.Height() != height ||
        rgba.size() != static_cast<size_t>(width) * height * 4)
        return;
    // OpenGL's rows run bottom-up; the bitmap's top-down. Device bitmaps carry no alpha, so the
    // image is opaque whatever the scene left in the alpha channel.
    for (int y = 0; y < height; ++y) {
        const Channel* from = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* row = image_.Data() + static_cast<size_t>(y) * image_.Stride();
        for (int x = 0; x < width; ++x, from += 4) {
            const uint32_t argb = 0xFF000000u | (uint32_t{toByte(from[0])} << 16) |
                                  (uint32_t{toByte(from[1])} << 8) | uint32_t{toByte(from[2])};
            std::memcpy(row + static_cast<size_t>(x) * 4, &argb, 4);
        }
    }
}

void DIBRenderContext::CopyToDevice(RenderDevice& device) const {
    const platform::Rect rect = GetTargetRect();
    const platform::Rect source = ImageSourceRect();
    // A block copy does not scale: it takes as many pixels as the target rectangle has, from the
    // source's top-left corner. In the other cases the source part is stretched over the whole
    // rectangle.
    const bool blockCopy = !IsMetafile() && device.BitsPerPixel() == 32 && device.IsRasterDisplay();
    if (blockCopy) {
        device.CopyImage(
            image_,
            {source.left, source.top, source.left + rect.Width(), source.top + rect.Height()},
            {rect.left, rect.top});
        return;
    }
    device.StretchImage(image_, source, rect);
}

} // namespace vorn
