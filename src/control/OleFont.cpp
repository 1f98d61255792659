/*
 * Exposes a font description to automation and turns a font argument back into a description.
 * Invoke prepares the call, then either reads a member or edits a copy and passes it to
 * SetDescription, which checks it, stores it and tells the listener. DescriptionOfFont takes the
 * description straight from a COleFont and reads other font objects member by member through their
 * dispatch interface.
 */
#include "control/OleFont.h"

#include "control/TypeLibrary.h"
#include "core/VornFont.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"
#include "platform/fpu/FpuGuard.h"

namespace vorn {

using platform::Variant;

namespace {

constexpr platform::DispatchId kDispidName = 0;
constexpr platform::DispatchId kDispidSize = 2;
constexpr platform::DispatchId kDispidBold = 3;
constexpr platform::DispatchId kDispidItalic = 4;

Variant GetMember(const FontDescription& font, platform::DispatchId id) {
    switch (id) {
    case kDispidName:
        return Variant::String(font.name);
    case kDispidSize:
        return Variant::R8(font.size);
    case kDispidBold:
        return Variant::Bool(font.bold);
    // An id other than 0, 2 or 3 is treated as italic, here and in PutMember, so ids must be
    // checked before either is called.
    default:
        return Variant::Bool(font.italic);
    }
}

void PutMember(FontDescription& font, platform::DispatchId id, const Variant& value) {
    switch (id) {
    case kDispidName:
        font.name = value.GetString();
        break;
    case kDispidSize:
        font.size = value.GetR8();
        break;
    case kDispidBold:
        font.bold = value.GetBool();
        break;
    default:
        font.italic = value.GetBool();
        break;
    }
}

Variant ReadFontMember(platform::DispatchObject& font, std::string_view name,
                       platform::VarType type) {
    const Variant value = platform::InvokeByName(font, name, platform::kInvokePropertyGet);
    Variant converted;
    // A negative result is a failed conversion; it raises the same error as an argument that is no
    // object at all.
    if (value.ChangeType(converted, type) < 0)
        platform::ThrowErrorById(platform::kScodeInvalidObject,
                                 platform::kMsgObjectNotPartOfControl);
    return converted;
}

} // namespace

COleFont::COleFont(FontDescription description) : description_(std::move(description)) {}

void COleFont::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

const platform::InterfaceInfo& COleFont::GetInterfaceInfo() const {
    return typelib::kFont;
}

Variant COleFont::Invoke(platform::DispatchId id, uint16_t kind, std::vector<Variant>& arguments) {
    const platform::CFpuEntryGuard guard;
    const platform::PreparedCall call = platform::PrepareCall(*this, id, kind, arguments);
    if (call.access == platform::MemberAccess::kGet)
        return GetMember(description_, id);
    // The edit goes to a copy so that a value refused by the check leaves the current description
    // as it was.
    FontDescription changed = description_;
    PutMember(changed, id, call.values.front());
    SetDescription(changed);
    return {};
}

void COleFont::SetDescription(const FontDescription& description) {
    CheckFontDescription(description);
    // Setting an equal description ends here, so the listener hears only of real changes.
    if (description == description_)
        return;
    // Stored before the call, so a listener that reads the font in OnFontChanged gets the new
    // description.
    description_ = description;
    if (listener_)
        listener_->OnFontChanged();
}

FontDescription DescriptionOfFont(const Variant& argument) {
    // A by-reference argument is followed first; arrays and values that are not objects leave the
    // pointer null and are refused below.
    const Variant& value = argument.Dereferenced();
    platform::DispatchObject* object = value.BaseType() == platform::VT_DISPATCH && !value.IsArray()
                                           ? value.GetDispatch()
                                           : nullptr;
    if (!object)
        platform::ThrowErrorById(platform::kScodeInvalidObject,
                                 platform::kMsgObjectNotPartOfControl);
    if (const auto* font = dynamic_cast<const COleFont*>(object))
        return font->GetDescription();
    FontDescription description;
    description.name = ReadFontMember(*object, "Name", platform::VT_BSTR).GetString();
    description.size = ReadFontMember(*object, "Size", platform::VT_R8).GetR8();
    description.bold = ReadFontMember(*object, "Bold", platform::VT_BOOL).GetBool();
    description.italic = ReadFontMember(*object, "Italic", platform::VT_BOOL).GetBool();
    return description;
}

} // namespace vorn
