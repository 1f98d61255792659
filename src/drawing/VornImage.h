#pragma once
// The images that decorations draw: a text in a font, or a picture (in the graph always one of
// the kit's built-in images, such as the raised and sunken frames).
#include "core/VornControlObject.h"

#include <string>

namespace vorn {

// Image types reported by GetImageType.
constexpr int32_t kImageTypeBuiltin = -1000;
constexpr int32_t kImageTypeText = -1001;

class CVornImage : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornImage)
public:
    virtual int32_t GetImageType() const = 0;
};

class CVornTextImage : public CVornImage {
    VORN_DECLARE_CLASS(CVornTextImage)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    int32_t GetImageType() const override { return kImageTypeText; }

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    int32_t GetStyle() const { return style_; }

private:
    Ref<CVornObject> font_;
    std::string text_;
    int32_t style_ = 0;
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
    int32_t GetImageType() const override;

    // Makes the picture the built-in image `number`.
    void SetBuiltin(int32_t number);
    bool IsBuiltin() const { return HasOption(kOptionBuiltin); }
    int32_t GetBuiltinNumber() const { return builtinNumber_; }
    const BuiltinPicture* GetBuiltinPicture() const { return IsBuiltin() ? &picture_ : nullptr; }
    // Edge (0) and fill (1) colour of a built-in picture.
    void SetBuiltinColor(int32_t index, uint32_t color);

private:
    BuiltinPicture picture_;
    int32_t builtinNumber_ = 0;
    std::string url_;
    uint32_t transparentColor_ = 0;
    int32_t currentFrame_ = 0;
    int32_t rows_ = 1;
    int32_t columns_ = 1;
};

} // namespace vorn
