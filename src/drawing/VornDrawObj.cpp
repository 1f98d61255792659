/*
 * Implements a decoration whose picture is a replaceable image object. The setters install a new
 * text or builtin image, drop the animator and report the change, and Draw paints the image within
 * bounds_ in colour 0. Colours are stored in the decoration and also handed to a builtin picture,
 * so the two have to be kept in step.
 */
#include "drawing/VornDrawObj.h"

#include "core/ObjectExchangeContext.h"
#include "drawing/DCDrawable.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornDrawObj, CVornGuiObject)

namespace {
constexpr int32_t kDecorationColors = 2;
}

CVornDrawObj::CVornDrawObj() : CVornGuiObject(kDecorationColors) {
    SetDrawState(true);
}

void CVornDrawObj::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                            CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornDrawObj*>(&source);
    // A source of another class supplies only the base part; the image, animator and blinker stay
    // as they were.
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornDrawObj*>(previousPeer);
    CopyRef(other->image_, image_, previous ? previous->image_.Get() : nullptr, cloneMap);
    CopyObjectRef(other->animator_.Get(), animator_, nullptr, cloneMap);
    CopyObjectRef(other->blinker_.Get(), blinker_, nullptr, cloneMap);
    familyFlag_ = other->familyFlag_;
}

void CVornDrawObj::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeObjectRef("Image", image_, &CVornImage::kRuntimeClass);
    // For an older version these two are not exchanged, so a load leaves them unchanged.
    if (context.VersionAtLeast(kVersion20)) {
        context.ExchangeObjectRef("Animator", animator_, &CVornObject::kRuntimeClass);
        context.ExchangeObjectRef("Blinker", blinker_, &CVornObject::kRuntimeClass);
    }
}

void CVornDrawObj::SetColor(int32_t index, uint32_t color) {
    // Read before the base class stores the new colour, so that the parent hears only of a real
    // change. The builtin picture is updated even when the colour is the same, which
    // SetBuiltinImage relies on.
    const uint32_t old = GetColor(index);
    if (auto* picture = dynamic_cast<CVornPictImage*>(image_.Get());
        picture && picture->IsBuiltin() && (index == 0 || index == 1))
        picture->SetBuiltinColor(index, color);
    CVornGuiObject::SetColor(index, color);
    if (color != old && parent_)
        parent_->OnChildColorChanged(*this, index);
}

void CVornDrawObj::Draw(CDCDrawable& drawable) {
    if (!HasOption(kOptionVisible) || !DrawState() || !image_)
        return;
    const uint32_t color = drawable.Resolve(GetColor(0));
    platform::Surface& surface = drawable.Surface();
    const platform::SaveScope save(surface);
    platform::DrawAttributes attributes;
    attributes.foreground = attributes.background = color;
    surface.SetAttributes(attributes);
    image_->Draw(drawable, bounds_);
}

bool CVornDrawObj::UsesDefaultBackColor() const {
    if (!image_)
        return true;
    return HasOption(kOptionVisible) && !image_->IsSeeThrough();
}

void CVornDrawObj::SetTextImage(const std::string& text) {
    Ref<CVornTextImage> image = CreateChild<CVornTextImage>(this);
    image->SetText(text);
    image_ = image;
    animator_ = nullptr;
    Changed(true);
}

void CVornDrawObj::SetBuiltinImage(int32_t number) {
    Ref<CVornPictImage> image = CreateChild<CVornPictImage>(this);
    image->SetBuiltin(number);
    image_ = image;
    // Setting each colour to its present value passes it to the new picture without notifying the
    // parent. image_ must already hold that picture, since SetColor looks there.
    for (int32_t i = 0; i < ColorCount(); ++i)
        SetColor(i, GetColor(i));
    animator_ = nullptr;
    Changed(true);
}

} // namespace vorn
