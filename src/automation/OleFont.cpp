/*
 * Serves font members to scripts from a FontDescription, which COleFont owns and COleTreeFont
 * reaches through the control's tree. Both read with GetMember, and both apply a put to a copy
 * that then goes to SetDescription as a whole. In the other direction, DescriptionOfFont turns an
 * object argument into a description: directly for these two classes, member by member for any
 * other object.
 */
#include "automation/OleFont.h"

#include "automation/TypeLibrary.h"
#include "core/VornFont.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"
#include "platform/fpu/FpuGuard.h"

namespace vorn {

using platform::Variant;

namespace {

// Both font classes report typelib::kFont as their interface, so these ids must agree with the
// members described there. The value 1 is not used.
enum FontMember : platform::DispatchId {
    kDispidName = 0,
    kDispidSize = 2,
    kDispidBold = 3,
    kDispidItalic = 4,
    kDispidUnderline = 5,
    kDispidStrikethrough = 6,
    kDispidWeight = 7,
    kDispidCharset = 8,
};

// Any id without a case of its own is answered with the character set, so a new member needs a
// case both here and in PutMember.
Variant GetMember(const FontDescription& font, platform::DispatchId id) {
    switch (id) {
    case kDispidName:
        return Variant::String(font.name);
    case kDispidSize:
        return Variant::R8(font.size);
    case kDispidBold:
        return Variant::Bool(font.bold);
    case kDispidItalic:
        return Variant::Bool(font.italic);
    case kDispidUnderline:
        return Variant::Bool(font.underline);
    case kDispidStrikethrough:
        return Variant::Bool(font.strikethrough);
    case kDispidWeight:
        return Variant::I2(font.weight);
    default:
        return Variant::I2(font.charset);
    }
}

// Bold and weight go through setters instead of plain assignment because the two are linked:
// setting one can change the other.
void PutMember(FontDescription& font, platform::DispatchId id, const Variant& value) {
    switch (id) {
    case kDispidName:
        font.name = value.GetString();
        break;
    case kDispidSize:
        font.size = value.GetR8();
        break;
    case kDispidBold:
        font.SetBold(value.GetBool());
        break;
    case kDispidItalic:
        font.italic = value.GetBool();
        break;
    case kDispidUnderline:
        font.underline = value.GetBool();
        break;
    case kDispidStrikethrough:
        font.strikethrough = value.GetBool();
        break;
    case kDispidWeight:
        font.SetWeight(value.GetI2());
        break;
    default:
        font.charset = value.GetI2();
        break;
    }
}

// The description after a put of `call` on `font`.
FontDescription Changed(FontDescription font, const platform::PreparedCall& call) {
    // The font parameter is a copy, so a value that fails to convert leaves the caller's
    // description as it was.
    PutMember(font, call.member->id, call.values.front());
    return font;
}

[[noreturn]] void ThrowNotAFont() {
    platform::ThrowErrorById(platform::kScodeInvalidObject, platform::kMsgObjectNotPartOfControl);
    // Reached only if the throwing call returned; it keeps the promise of [[noreturn]].
    std::terminate();
}

// An object without the member is no font.
Variant ReadFontMember(platform::DispatchObject& font, std::string_view name,
                       platform::VarType type) {
    if (!font.FindMember(name))
        ThrowNotAFont();
    const Variant value = platform::InvokeByName(font, name, platform::kInvokePropertyGet);
    Variant converted;
    // A negative result means the value has no conversion to the wanted type. Such a member
    // disqualifies the object just as a missing one does.
    if (value.ChangeType(converted, type) < 0)
        ThrowNotAFont();
    return converted;
}

// The font members of any other automation object; the four basic ones are required.
FontDescription ReadFontMembers(platform::DispatchObject& object) {
    FontDescription description;
    description.name = ReadFontMember(object, "Name", platform::VT_BSTR).GetString();
    description.size = ReadFontMember(object, "Size", platform::VT_R8).GetR8();
    // Weight is read before Bold because setting it also settles the bold flag, which the next
    // step compares with the object's own answer.
    if (object.FindMember("Weight"))
        description.SetWeight(ReadFontMember(object, "Weight", platform::VT_I2).GetI2());
    const bool bold = ReadFontMember(object, "Bold", platform::VT_BOOL).GetBool();
    // SetBold is called only on disagreement. When the weight already gave the same flag, the
    // exact weight just read is kept.
    if (bold != description.bold)
        description.SetBold(bold);
    description.italic = ReadFontMember(object, "Italic", platform::VT_BOOL).GetBool();
    if (object.FindMember("Underline"))
        description.underline = ReadFontMember(object, "Underline", platform::VT_BOOL).GetBool();
    if (object.FindMember("Strikethrough"))
        description.strikethrough =
            ReadFontMember(object, "Strikethrough", platform::VT_BOOL).GetBool();
    if (object.FindMember("Charset"))
        description.charset = ReadFontMember(object, "Charset", platform::VT_I2).GetI2();
    return description;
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
    // The guard comes first so that it covers argument conversion and the listener's work as well
    // as the member access.
    const platform::CFpuEntryGuard guard;
    const platform::PreparedCall call = platform::PrepareCall(*this, id, kind, arguments);
    if (call.access == platform::MemberAccess::kGet)
        return GetMember(description_, id);
    SetDescription(Changed(description_, call));
    return {};
}

void COleFont::SetDescription(const FontDescription& description) {
    // The check precedes everything else, so a refused description neither replaces the stored one
    // nor reaches the listener.
    CheckFontDescription(description);
    // Assigning equal values is no change, so the listener is not called for it.
    if (description == description_)
        return;
    // Stored before the listener is told, so that a listener reading the font back sees the new
    // values.
    description_ = description;
    if (listener_)
        listener_->OnFontChanged();
}

const platform::InterfaceInfo& COleTreeFont::GetInterfaceInfo() const {
    return typelib::kFont;
}

const FontDescription& COleTreeFont::GetDescription() const {
    // This path does not pass through Invoke, so it makes the strict object check itself. The
    // reference returned is good only while the tree's font lives; DescriptionOfFont copies it at
    // once.
    return ObjectAs<CVornFont>(GetObject(true)).GetDescription();
}

Variant COleTreeFont::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    auto& font = ObjectAs<CVornFont>(object);
    if (call.access == platform::MemberAccess::kGet)
        return GetMember(font.GetDescription(), call.member->id);
    // The change goes through the model font's own setter. No FontChangeListener is involved,
    // unlike in COleFont.
    font.SetDescription(Changed(font.GetDescription(), call));
    return {};
}

Variant FontObjectOf(CVornOleControl& control, CVornFont* font) {
    // GetWrapper returns null for a null font, and the property then reads as an object variant
    // holding no object.
    const Ref<COleTreeFont> wrapper = GetWrapper<COleTreeFont>(&control, font);
    return Variant::Dispatch(wrapper.Get());
}

FontDescription DescriptionOfFont(const Variant& argument) {
    // A variant passed by reference is followed to its value first. An array of objects is refused
    // even though its base type matches.
    const Variant& value = argument.Dereferenced();
    platform::DispatchObject* object = value.BaseType() == platform::VT_DISPATCH && !value.IsArray()
                                           ? value.GetDispatch()
                                           : nullptr;
    if (!object)
        ThrowNotAFont();
    // Our own classes are recognised first, which copies the description directly instead of
    // invoking and converting each member. A tree font of another control is accepted too, since
    // only its values are taken.
    if (const auto* font = dynamic_cast<const COleFont*>(object))
        return font->GetDescription();
    if (const auto* font = dynamic_cast<const COleTreeFont*>(object))
        return font->GetDescription();
    return ReadFontMembers(*object);
}

} // namespace vorn
