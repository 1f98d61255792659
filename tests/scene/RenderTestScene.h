#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"
#include "scene/RenderDevice.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vorn::render_test {

// The scene used by the render-target tests: a white background, a red triangle in the lower left,
// a green-to-blue band across the middle and a yellow square near the top right, in normalised
// device coordinates so that it fills whatever viewport is set.
inline void DrawTestScene() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    glColor3ub(255, 0, 0);
    glVertex2d(-1, -1);
    glVertex2d(0.2, -1);
    glVertex2d(-1, 0.4);
    glEnd();
    glBegin(GL_QUADS);
    glColor3ub(0, 255, 0);
    glVertex2d(-0.9, -0.1);
    glColor3ub(0, 0, 255);
    glVertex2d(0.9, -0.1);
    glVertex2d(0.9, 0.1);
    glColor3ub(0, 255, 0);
    glVertex2d(-0.9, 0.1);
    glColor3ub(255, 255, 0);
    glVertex2d(0.5, 0.6);
    glVertex2d(0.9, 0.6);
    glVertex2d(0.9, 0.95);
    glVertex2d(0.5, 0.95);
    glEnd();
    glFinish();
}

// How many pixels of the rectangle differ from the reference by more than tolerance in a channel.
inline int DifferingPixels(const platform::Bitmap& actual, const platform::Bitmap& reference,
                           platform::Point offset, int tolerance) {
    int count = 0;
    for (int y = 0; y < reference.Height(); ++y)
        for (int x = 0; x < reference.Width(); ++x) {
            const uint32_t a = actual.Pixel(x + offset.x, y + offset.y);
            const uint32_t b = reference.Pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                             static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

// A destination that records what it is asked to do.
class RecordingDevice : public RenderDevice {
public:
    RecordingDevice(int bitsPerPixel, bool rasterDisplay)
        : bitsPerPixel_(bitsPerPixel), rasterDisplay_(rasterDisplay) {}

    struct Call {
        bool stretched;
        platform::Rect source;
        platform::Rect dest;
    };

    int BitsPerPixel() const override { return bitsPerPixel_; }
    bool IsRasterDisplay() const override { return rasterDisplay_; }
    void CopyImage(const platform::Bitmap&, const platform::Rect& source,
                   platform::Point dest) override {
        calls.push_back(
            {false, source, {dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()}});
    }
    void StretchImage(const platform::Bitmap&, const platform::Rect& source,
                      const platform::Rect& dest) override {
        calls.push_back({true, source, dest});
    }

    std::vector<Call> calls;

private:
    int bitsPerPixel_;
    bool rasterDisplay_;
};

} // namespace vorn::render_test
