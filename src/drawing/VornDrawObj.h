#pragma once
// A drawn decoration of the graph (background, outer frame, plot-area frame, captions): a
// rectangle with two colours that draws one image. Colour 0 is the text or edge colour,
// colour 1 the fill colour of a frame.
#include "core/VornGuiObject.h"
#include "drawing/VornImage.h"

namespace vorn {

class CVornDrawObj : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornDrawObj)
public:
    CVornDrawObj();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void SetColor(int32_t index, uint32_t color) override;
    // Draws the image into the bounds with colour 0 as the surface's foreground and background;
    // nothing when the decoration is hidden, its draw state is off or it has no image.
    void Draw(CDCDrawable& drawable) override;
    // True without an image, or when the decoration is visible and its image covers what lies
    // under it; false when it is hidden or its image is see-through.
    bool UsesDefaultBackColor() const override;
    bool HasText() const { return image_ && image_->IsTextImage(); }

    // Replaces the image with a text image holding `text`.
    void SetTextImage(const std::string& text);
    // Replaces the image with the built-in image `number`.
    void SetBuiltinImage(int32_t number);
    CVornImage* GetImage() const { return image_.Get(); }
    CVornTextImage* GetTextImage() const { return dynamic_cast<CVornTextImage*>(image_.Get()); }
    // The object whose colour-change hook hears of this decoration's colour changes.
    void SetParent(CVornGuiObject* parent) { parent_ = parent; }

private:
    Ref<CVornImage> image_;
    Ref<CVornObject> animator_;
    Ref<CVornObject> blinker_;
    int32_t familyFlag_ = 1;
    CVornGuiObject* parent_ = nullptr;
};

} // namespace vorn
