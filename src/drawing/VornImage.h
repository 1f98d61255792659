#pragma once
// The images that decorations draw: a text in a font, or a picture (in the graph always one of
// the kit's built-in images, such as the raised and sunken frames).
#include "core/VornControlObject.h"
#include "platform/gdi/Surface.h"

#include <string>
#include <vector>

namespace vorn {

class CDCDrawable;

// Image types reported by GetImageType.
constexpr int32_t kImageTypeBuiltin = -1000;
constexpr int32_t kImageTypeText = -1001;
// Picture types reported by GetPictureType.
constexpr int32_t kPictureTypeUninitialized = -1;
constexpr int32_t kPictureTypeNone = 0;
constexpr int32_t kPictureTypeMetafile = 2;

class CVornImage : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornImage)
public:
    // Draws the image into rect on the drawable's surface.
    virtual void Draw(CDCDrawable& drawable, const platform::Rect& rect) = 0;
    virtual int32_t GetImageType() const = 0;
    virtual bool IsTextImage() const { return false; }
    virtual bool IsPictImage() const { return false; }
    // Whether what lies under the image shows through it, so that its owner must paint the
    // background first.
    virtual bool IsSeeThrough() const = 0;
};

class CVornTextImage : public CVornImage {
    VORN_DECLARE_CLASS(CVornTextImage)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    // The text in the surface's text colour, its top-left corner at the rectangle's; rotated
    // fonts go through the image's own bitmap cache.
    void Draw(CDCDrawable& drawable, const platform::Rect& rect) override;
    int32_t GetImageType() const override { return kImageTypeText; }
    bool IsTextImage() const override { return true; }
    bool IsSeeThrough() const override { return true; }

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    int32_t GetStyle() const { return style_; }
    // Width and height of the text in the surface's selected font; (0, 0) for no text.
    platform::Size MeasureText(const platform::Surface& surface) const;

private:
    Ref<CVornObject> font_;
    std::string text_;
    int32_t style_ = 0;
    // Neither copied nor persisted.
    platform::RotatedTextCache rotatedText_;
};

// The picture object behind a built-in image: its number and its edge and fill colours.
struct BuiltinPicture {
    int32_t number = 0;
    int32_t frameState = 0;
    uint32_t edgeColor = 0x80000008; // system colour: window text
    uint32_t fillColor = 0x80000005; // system colour: window
};

class CVornPictImage : public CVornImage {
    VORN_DECLARE_CLASS(CVornPictImage)
public:
    enum Option : uint32_t {
        kOptionStretch = 0x100,
        kOptionFromUrl = 0x200,
        kOptionBuiltin = 0x400,
        kOptionTransparent = 0x800,
    };
    static constexpr int32_t kBuiltinCount = 330;

    CVornPictImage();
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    // Draws a built-in image; the graph's frames 0 (raised) and 1 (sunken) are the built-in
    // images this component draws, the kit's other built-in pictures draw nothing here.
    void Draw(CDCDrawable& drawable, const platform::Rect& rect) override;
    int32_t GetImageType() const override;
    bool IsPictImage() const override { return true; }
    bool IsSeeThrough() const override;
    // The kind of the picture itself: the built-in images are drawings, reported as metafiles
    // (2); no picture is 0. A picture of another kind that a stream brought is kept as its
    // stored bytes, which this build neither reads nor draws: it is reported as -1.
    int32_t GetPictureType() const;

    // Makes the picture the built-in image `number`.
    void SetBuiltin(int32_t number);
    bool IsBuiltin() const { return HasOption(kOptionBuiltin); }
    int32_t GetBuiltinNumber() const { return builtinNumber_; }
    const BuiltinPicture* GetBuiltinPicture() const { return IsBuiltin() ? &picture_ : nullptr; }
    // Edge (0) and fill (1) colour of a built-in picture.
    void SetBuiltinColor(int32_t index, uint32_t color);
    // A picture that is not built in: its stored bytes, the address it loads from and its
    // transparent colour, as a stream brought them.
    const std::vector<uint8_t>& GetStoredPicture() const { return storedPicture_; }
    const std::string& GetUrl() const { return url_; }
    uint32_t GetTransparentColor() const { return transparentColor_; }

private:
    void ExchangeOtherPicture(CObjectExchangeContext& context);

    BuiltinPicture picture_;
    std::vector<uint8_t> storedPicture_;
    int32_t builtinNumber_ = 0;
    std::string url_;
    uint32_t transparentColor_ = 0;
    int32_t currentFrame_ = 0;
    int32_t rows_ = 1;
    int32_t columns_ = 1;
};

} // namespace vorn
