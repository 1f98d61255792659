#include "drawing/VornImage.h"

#include "core/ObjectExchangeContext.h"

#include <stdexcept>

namespace vorn {

VORN_IMPLEMENT_ABSTRACT_CLASS(CVornImage, CVornControlObject)
VORN_IMPLEMENT_CLASS(CVornTextImage, CVornImage)
VORN_IMPLEMENT_CLASS(CVornPictImage, CVornImage)

void CVornTextImage::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                              CloneMap* cloneMap) {
    CVornImage::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornTextImage*>(&source);
    if (!other)
        return;
    CopyObjectRef(other->font_.Get(), font_, nullptr, cloneMap);
    text_ = other->text_;
    style_ = other->style_;
}

void CVornTextImage::DoPropExchange(CObjectExchangeContext& context) {
    CVornImage::DoPropExchange(context);
    context.ExchangeString("szText", text_);
    context.ExchangeLong("style", style_);
    context.ExchangeObjectRef("font", font_, &CVornObject::kRuntimeClass);
}

void CVornTextImage::SetText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    Changed(true);
}

CVornPictImage::CVornPictImage() {
    options_ |= kOptionStretch;
}

void CVornPictImage::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                              CloneMap* cloneMap) {
    CVornImage::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornPictImage*>(&source);
    if (!other)
        return;
    picture_ = other->picture_;
    builtinNumber_ = other->builtinNumber_;
    url_ = other->url_;
    transparentColor_ = other->transparentColor_;
    currentFrame_ = other->currentFrame_;
    rows_ = other->rows_;
    columns_ = other->columns_;
}

void CVornPictImage::DoPropExchange(CObjectExchangeContext& context) {
    CVornImage::DoPropExchange(context);
    if (context.VersionAtLeast(kVersion11)) {
        bool builtin = HasOption(kOptionBuiltin);
        bool stretch = HasOption(kOptionStretch);
        context.ExchangeBool("Bltin", builtin);
        context.ExchangeBool("Stretch", stretch);
        options_ = builtin ? options_ | kOptionBuiltin : options_ & ~kOptionBuiltin;
        options_ = stretch ? options_ | kOptionStretch : options_ & ~kOptionStretch;
    }
    if (context.VersionAtLeast(kVersion20)) {
        context.ExchangeLong("Rows", rows_);
        context.ExchangeLong("Cols", columns_);
    } else if (context.IsLoading()) {
        rows_ = columns_ = 1;
    }
    if (!HasOption(kOptionBuiltin))
        throw ArchiveError(ArchiveError::kGeneric,
                           "pictures other than the built-in images cannot be stored yet");
    int32_t number = builtinNumber_;
    context.ExchangeLong("Pict", number);
    if (context.IsLoading()) {
        if (number < 0 || number >= kBuiltinCount)
            throw ArchiveError(ArchiveError::kGeneric, "built-in image number out of range");
        picture_ = BuiltinPicture{};
        picture_.number = builtinNumber_ = number;
    }
    context.ExchangeColor("F", picture_.edgeColor, 0x80000008);
    context.ExchangeColor("B", picture_.fillColor, 0x80000005);
}

int32_t CVornPictImage::GetImageType() const {
    // Only built-in pictures exist in this build; other picture kinds are refused on load.
    return IsBuiltin() ? kImageTypeBuiltin : 0;
}

void CVornPictImage::SetBuiltin(int32_t number) {
    if (number < 0 || number >= kBuiltinCount)
        throw std::out_of_range("built-in image number " + std::to_string(number));
    picture_ = BuiltinPicture{};
    picture_.number = number;
    options_ |= kOptionBuiltin;
    builtinNumber_ = number;
    Changed(true);
    options_ &= ~kOptionLegacy10000;
}

void CVornPictImage::SetBuiltinColor(int32_t index, uint32_t color) {
    uint32_t& slot = index == 0 ? picture_.edgeColor : picture_.fillColor;
    if (slot == color)
        return;
    slot = color;
    Changed(true);
}

} // namespace vorn
