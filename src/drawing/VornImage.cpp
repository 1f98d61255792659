/*
 * Implements the two images a decoration can hold, a text and a picture, each of which copies,
 * persists and draws itself. A picture is either built in, known by a number and two colours, or
 * kept as stored bytes or an address; kOptionBuiltin decides which of these counts when it is
 * streamed, drawn or reported. Drawing turns the number into packed frame flags and splits them
 * into the style, width and fill that platform::DrawFrame takes.
 */
#include "drawing/VornImage.h"

#include "core/ObjectExchangeContext.h"
#include "drawing/DCDrawable.h"
#include "platform/gdi/FrameDrawer.h"

#include <optional>
#include <stdexcept>

namespace vorn {

namespace {

// Flags of the built-in frame images: bits 0-7 the border width, bits 8-19 the style (0x100 set
// for a sunken frame), bits 20-23 the frame kind, bit 24 set when the fill colour is the
// picture's own rather than the edge colour.
constexpr uint32_t kRaisedFrameFlags = 0x1004201;
constexpr uint32_t kSunkenFrameFlags = 0x1004101;
constexpr uint32_t kOwnFillColor = 0x1000000;
// Covers bits 20-24, so clearing it also drops kOwnFillColor; the fill choice has to read the
// flags before this mask is applied.
constexpr uint32_t kFrameStateBits = 0x1F00000;
constexpr uint32_t kStyleBits = 0x10FF00;
constexpr uint32_t kWidthBits = 0xFF;

// The drawer flags of a built-in frame image, or nothing for the kit's other pictures.
std::optional<uint32_t> BuiltinFrameFlags(int32_t number) {
    if (number == 0)
        return kRaisedFrameFlags;
    if (number == 1)
        return kSunkenFrameFlags;
    return std::nullopt;
}

// The bit that tells the drawer which frame of a multi-frame image it draws (none for 0).
uint32_t FrameStateBit(int32_t frameState) {
    // State 1 gives 0x100000 and state 3 gives 0x400000; a value outside 1 to 4 gives no bit,
    // which also keeps the shift in range.
    return frameState >= 1 && frameState <= 4 ? 0x100000u << (frameState - 1) : 0u;
}

} // namespace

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

void CVornTextImage::Draw(CDCDrawable& drawable, const platform::Rect& rect) {
    if (text_.empty())
        return;
    drawable.Surface().DrawText(rect, text_, {}, &rotatedText_);
}

// Measures with whatever font the surface has selected; font_ plays no part, so the caller has to
// select the font first.
platform::Size CVornTextImage::MeasureText(const platform::Surface& surface) const {
    return text_.empty() ? platform::Size{} : surface.TextExtent(text_);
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
    storedPicture_ = other->storedPicture_;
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
        // Both locals start from the current options, so saving puts the same bits back while
        // loading replaces them. This has to come before the kOptionBuiltin test below, which
        // picks the branch that exchanges the rest.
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
    if (!HasOption(kOptionBuiltin)) {
        ExchangeOtherPicture(context);
        return;
    }
    int32_t number = builtinNumber_;
    context.ExchangeLong("Pict", number);
    if (context.IsLoading()) {
        // Checked before the picture is touched, so a bad number leaves picture_ and
        // builtinNumber_ as they were.
        if (number < 0 || number >= kBuiltinCount)
            throw ArchiveError(ArchiveError::kGeneric, "built-in image number out of range");
        picture_ = BuiltinPicture{};
        picture_.number = builtinNumber_ = number;
        storedPicture_.clear();
    }
    context.ExchangeColor("F", picture_.edgeColor, 0x80000008);
    context.ExchangeColor("B", picture_.fillColor, 0x80000005);
}

// A picture loaded from an address keeps only the address; the others keep their bytes.
void CVornPictImage::ExchangeOtherPicture(CObjectExchangeContext& context) {
    const bool current = context.VersionAtLeast(kVersion11);
    if (current)
        context.ExchangeString("URL", url_);
    else if (context.IsLoading())
        url_.clear();
    // The bytes are left out only if the option, a non-empty address and a version that carries
    // "URL" come together; saving to an older version therefore writes them even for a picture
    // with an address.
    if (!(HasOption(kOptionFromUrl) && !url_.empty() && current))
        context.ExchangePicture("Pict", storedPicture_);
    else if (context.IsLoading())
        storedPicture_.clear();
    if (HasOption(kOptionTransparent) && current)
        context.ExchangeColor("F", transparentColor_, 0);
}

void CVornPictImage::Draw(CDCDrawable& drawable, const platform::Rect& rect) {
    // The number is 0 by default, which maps to the raised frame, so without the IsBuiltin test a
    // stored picture would be drawn as that frame.
    const std::optional<uint32_t> frameFlags = BuiltinFrameFlags(picture_.number);
    if (!IsBuiltin() || !frameFlags)
        return;
    const uint32_t flags = *frameFlags;
    // For image 0 in state 0, 0x1004201 becomes 0x4201: style 0x4200 and width 1. The fill is
    // still the picture's own colour, because the next line tests flags, where bit 24 is intact.
    const uint32_t drawerFlags = (flags & ~kFrameStateBits) | FrameStateBit(picture_.frameState);
    const uint32_t fill = (flags & kOwnFillColor) ? picture_.fillColor : picture_.edgeColor;
    platform::DrawFrame(drawable.Surface(), rect, picture_.edgeColor, fill,
                        drawerFlags & kStyleBits, static_cast<int>(drawerFlags & kWidthBits),
                        drawable.Resolver());
}

int32_t CVornPictImage::GetPictureType() const {
    if (IsBuiltin())
        return kPictureTypeMetafile;
    return storedPicture_.empty() ? kPictureTypeNone : kPictureTypeUninitialized;
}

// GetPictureType returns just these three values, so each picture counts as see-through and its
// owner paints the background first.
bool CVornPictImage::IsSeeThrough() const {
    const int32_t type = GetPictureType();
    return type == kPictureTypeMetafile || type == kPictureTypeNone ||
           type == kPictureTypeUninitialized;
}

int32_t CVornPictImage::GetImageType() const {
    return IsBuiltin() ? kImageTypeBuiltin : GetPictureType();
}

// The old colours go with the old picture, so SetBuiltinColor has to follow this call, not precede
// it. A number out of range throws before anything changes.
void CVornPictImage::SetBuiltin(int32_t number) {
    if (number < 0 || number >= kBuiltinCount)
        throw std::out_of_range("built-in image number " + std::to_string(number));
    picture_ = BuiltinPicture{};
    picture_.number = number;
    storedPicture_.clear();
    options_ |= kOptionBuiltin;
    builtinNumber_ = number;
    Changed(true);
    options_ &= ~kOptionLegacy10000;
}

void CVornPictImage::SetBuiltinColor(int32_t index, uint32_t color) {
    // An index other than 0 selects the fill colour.
    uint32_t& slot = index == 0 ? picture_.edgeColor : picture_.fillColor;
    if (slot == color)
        return;
    slot = color;
    Changed(true);
}

} // namespace vorn
