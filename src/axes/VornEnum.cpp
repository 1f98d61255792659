#include "axes/VornEnum.h"

#include "axes/VornAxis3D.h"
#include "core/ObjectExchangeContext.h"
#include "data/DataBuffer.h"
#include "platform/automation/MessageTable.h"

#include <string>

namespace vorn {

// Keeps an axis in step with its value pairs: renaming or revaluing a linked pair, and adding,
// removing or reordering pairs through the editor or the script's Swap, ends in MarkForRebuild on
// the owning axis. The collection and its editor find that axis through the editor's owner, while
// a pair holds its own watcher link, set by Add or LinkPairs. Until that link is set, a pair's
// setters change it without telling an axis.
VORN_IMPLEMENT_CLASS(CVornEnumElt, CVornControlObject)
VORN_IMPLEMENT_CLASS(CVornEnum, CVornObjectArray)
VORN_IMPLEMENT_CLASS(CVornEnumArrayEditor, CVornArrayEditor)

using platform::Variant;

CVornEnumElt::CVornEnumElt() : value_(Variant::R8(0.0)) {}

CVornEnumElt::~CVornEnumElt() {
    SetOwnerAxis(nullptr);
}

// The axis link is not copied, so a copy reports to an axis only once it is linked itself.
void CVornEnumElt::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                            CloneMap* cloneMap) {
    CVornControlObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornEnumElt*>(&source);
    if (!other)
        return;
    value_ = other->value_;
    drawList_ = other->drawList_;
    frame_ = other->frame_;
}

// The axis link is not exchanged either; LinkPairs can set it from the collection.
void CVornEnumElt::DoPropExchange(CObjectExchangeContext& context) {
    CVornControlObject::DoPropExchange(context);
    context.ExchangeLong("frame", frame_, 0);
    context.ExchangeObjectRef("DrawList", drawList_, &CVornObject::kRuntimeClass);
    context.ExchangeVariant("var", value_);
}

void CVornEnumElt::SetName(const std::string& name) {
    CVornControlObject::SetName(name);
    MarkAxisForRebuild();
}

void CVornEnumElt::SetValue(const Variant& value) {
    // A by-reference argument is stored as the value it refers to: the script's variable may
    // not outlive the call.
    Variant copy;
    if (value.ChangeType(copy, platform::VT_VARIANT) >= 0)
        value_ = std::move(copy);
    else
        value_ = value.Dereferenced();
    MarkAxisForRebuild();
    Changed(true);
}

std::optional<double> CVornEnumElt::ValueAsDouble() const {
    double result = 0.0;
    // Failure is a negative result, returned as nothing so that it stays distinct from a real 0.0.
    if (VariantToDouble(value_, result) < 0)
        return std::nullopt;
    return result;
}

CVornAxis* CVornEnumElt::GetOwnerAxis() const {
    return dynamic_cast<CVornAxis*>(axisLink_.object);
}

void CVornEnumElt::SetOwnerAxis(CVornAxis* axis) {
    if (axisLink_.object == axis)
        return;
    // The one link serves a single axis at a time, so it leaves the old axis before joining the
    // new one.
    if (axisLink_.object)
        axisLink_.object->RemoveWatcher(axisLink_);
    if (axis)
        axis->AddWatcher(axisLink_);
}

void CVornEnumElt::MarkAxisForRebuild() const {
    if (CVornAxis* axis = GetOwnerAxis())
        axis->MarkForRebuild();
}

CVornEnum::CVornEnum() {
    SetElementClass(&CVornEnumElt::kRuntimeClass);
}

namespace {

// A script's 1-based index as a 0-based one inside [0, count), or -1.
int32_t PairIndex(const Variant& argument, int32_t count) {
    Variant number;
    if (argument.ChangeType(number, platform::VT_I4) < 0)
        return -1;
    // Widened before subtracting, since the smallest 32-bit index minus 1 would overflow. With a
    // count of 3, index 3 gives 2, while 0 and 4 both give -1.
    const int64_t index = static_cast<int64_t>(number.GetI4()) - 1;
    return index >= 0 && index < count ? static_cast<int32_t>(index) : -1;
}

} // namespace

void CVornEnum::Swap(const Variant& element1, const Variant& element2) {
    const int32_t first = PairIndex(element1, GetCount());
    const int32_t second = PairIndex(element2, GetCount());
    if (first < 0 || second < 0)
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgInvalidIndex);
    // Integer arguments select the inherited Swap, so this does not call itself.
    Swap(first, second);
    if (CVornAxis* axis = GetOwnerAxis())
        axis->MarkForRebuild();
}

CVornAxis* CVornEnum::GetOwnerAxis() const {
    return GetEditor() ? dynamic_cast<CVornAxis*>(GetEditor()->GetOwner()) : nullptr;
}

// Without an owning axis this passes null and so detaches the pairs.
void CVornEnum::LinkPairs() {
    CVornAxis* axis = GetOwnerAxis();
    for (int32_t i = 0; i < GetCount(); ++i)
        if (CVornEnumElt* pair = GetPair(i))
            pair->SetOwnerAxis(axis);
}

CVornAxis* CVornEnumArrayEditor::OwnerAxis() const {
    return dynamic_cast<CVornAxis*>(GetOwner());
}

CVornObject* CVornEnumArrayEditor::Add(CVornObjectArray& array, int32_t index) {
    Ref<CVornEnumElt> pair = CreateChild<CVornEnumElt>(&array);
    array.Insert(array.ClampIndex(index), pair);
    CVornAxis* axis = OwnerAxis();
    pair->SetOwnerAxis(axis);
    if (axis)
        axis->MarkForRebuild();
    return pair.Get();
}

void CVornEnumArrayEditor::Remove(CVornObjectArray& array, int32_t index) {
    if (!CanRemove(array, index))
        return;
    CVornAxis* axis = OwnerAxis();
    // The pair is unlinked and forgotten by the axis before RemoveAt, which may release the last
    // reference to it.
    if (auto* pair = array.GetAt<CVornEnumElt>(index)) {
        pair->SetOwnerAxis(nullptr);
        if (axis)
            axis->ForgetPair(*pair);
    }
    array.RemoveAt(index);
    if (axis)
        axis->MarkForRebuild();
}

void CVornEnumArrayEditor::Move(CVornObjectArray& array, int32_t from, int32_t to) {
    if (from < 0 || to < 0 || from >= array.GetCount() || to >= array.GetCount())
        return;
    // An exchange, not a shift: moving 0 to 2 in A, B, C gives C, B, A.
    array.Swap(from, to);
    if (CVornAxis* axis = OwnerAxis())
        axis->MarkForRebuild();
}

} // namespace vorn
