#pragma once
// COleFont: the standard font object that scripts see for font-valued properties (the control's
// stock Font): face name, size in points, bold and italic. The control that owns the font
// listens for its changes.
#include "core/FontDescription.h"
#include "platform/automation/DispatchObject.h"

#include <cstdint>
#include <string>

namespace vorn {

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

// The font that an automation object argument describes: a COleFont, or any object with the
// font members Name, Size, Bold and Italic. Other arguments raise 0x800A017C (8002).
FontDescription DescriptionOfFont(const platform::Variant& argument);

} // namespace vorn
