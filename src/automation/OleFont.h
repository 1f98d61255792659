#pragma once
// The standard font object that scripts see for font-valued properties: face name, size in
// points, bold, italic, underline, strikethrough, weight and character set. COleFont holds a font
// of its own (the control's stock Font, whose owner listens for its changes); COleTreeFont shows a
// font of the control's tree (an axis's caption or label font), reading from it and changing it,
// and like every wrapper it answers "Can't access item" once that font or the control is gone.
#include "automation/MemberBinding.h"
#include "automation/OleDisp.h"
#include "core/FontDescription.h"
#include "platform/automation/DispatchObject.h"

#include <cstdint>
#include <string>

namespace vorn {

class CVornFont;

class FontChangeListener {
public:
    virtual void OnFontChanged() = 0;

protected:
    ~FontChangeListener() = default;
};

class COleFont : public platform::DispatchObject {
public:
    explicit COleFont(FontDescription description = {});
    COleFont(const COleFont&) = delete;
    COleFont& operator=(const COleFont&) = delete;

    void AddRef() override { ++referenceCount_; }
    void Release() override;
    const platform::InterfaceInfo& GetInterfaceInfo() const override;
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override;

    const FontDescription& GetDescription() const { return description_; }
    // Stores a change and tells the listener; sizes must be positive and finite ("Value out of
    // range.").
    void SetDescription(const FontDescription& description);
    // The listener is not held; its owner clears it before going away.
    void SetListener(FontChangeListener* listener) { listener_ = listener; }

private:
    int32_t referenceCount_ = 1;
    FontDescription description_;
    FontChangeListener* listener_ = nullptr;
};

class COleTreeFont : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override;
    // The description of the font shown; "Can't access item" once it is gone.
    const FontDescription& GetDescription() const;

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

// The font object of `font`, with a reference for the caller (the same object while one lives).
platform::Variant FontObjectOf(CVornOleControl& control, CVornFont* font);

// The font that an automation object argument describes: a font object of ours, or any object
// with the font members Name, Size, Bold and Italic (and, when it has them, Underline,
// Strikethrough, Weight and Charset). Other arguments raise 0x800A017C (8002).
FontDescription DescriptionOfFont(const platform::Variant& argument);

// A font property of a model object: reading gives the font object of the model's own font,
// assigning copies the values of the given font object into that font.
template <class Model, auto Getter, auto Setter>
constexpr MemberBinding<Model> FontProperty(platform::DispatchId id) {
    return {id,
            [](CVornOleControl& control, Model& model) {
                return FontObjectOf(control, std::invoke(Getter, model));
            },
            [](CVornOleControl&, Model& model, const platform::Variant& value) {
                std::invoke(Setter, model, DescriptionOfFont(value));
            }};
}

} // namespace vorn
