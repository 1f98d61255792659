/*
 * Keeps an ordered vector of counted object references and turns script arguments into positions
 * in it. Direct edits change the vector and then call Changed, while the Editor methods hand the
 * request to the array's editor, whose Remove and Move come back to RemoveAt and Swap. Copying
 * passes each slot through CopyObjectRef, so the clone map decides whether elements are shared or
 * cloned. Persistence exchanges the count first, because loading must size the vector before the
 * elements can be read into it.
 */
#include "core/VornObjectArray.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/Variant.h"

#include <utility>

namespace vorn {

using platform::Variant;

VORN_IMPLEMENT_CLASS(CVornArrayEditor, IVornInterface)
VORN_IMPLEMENT_CLASS(CVornObjectArray, CVornControlObject)

void CVornArrayEditor::RemoveAll(CVornObjectArray& array) {
    // Runs from the back because a removal shifts the elements behind it; going down, the indexes
    // still to be visited stay valid. Each element passes through Remove and so through CanRemove.
    for (int32_t index = array.GetCount() - 1; index >= 0; --index)
        Remove(array, index);
}

void CVornArrayEditor::Remove(CVornObjectArray& array, int32_t index) {
    if (CanRemove(array, index))
        array.RemoveAt(index);
}

bool CVornArrayEditor::CanRemove(const CVornObjectArray& array, int32_t index) const {
    return index >= 0 && index < array.GetCount();
}

void CVornArrayEditor::Move(CVornObjectArray& array, int32_t from, int32_t to) {
    if (from < 0 || to < 0 || from >= array.GetCount() || to >= array.GetCount() || from == to)
        return;
    // Neighbours are swapped step by step, so the elements in between keep their order. Moving 1
    // to 3 in A B C D swaps 1 with 2, then 2 with 3, and gives A C D B. Each swap calls Changed.
    const int32_t step = from < to ? 1 : -1;
    for (int32_t index = from; index != to; index += step)
        array.Swap(index, index + step);
}

CVornObjectArray::CVornObjectArray() = default;

CVornObjectArray::~CVornObjectArray() = default;

void CVornObjectArray::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                                CloneMap* cloneMap) {
    // An array keeps its own name and options: the control-object part is not copied.
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornObjectArray*>(&source);
    if (!other)
        return;
    SetTag(other->GetTag());
    const auto* previousArray = dynamic_cast<const CVornObjectArray*>(previousPeer);
    // The new elements are gathered aside and moved in at the end, so the old ones stay in place
    // while the peers are looked up and copied. A position past the end of the previous array gets
    // a null peer.
    std::vector<Ref<CVornObject>> copied(other->elements_.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        CVornObject* peer = previousArray ? previousArray->GetAt(static_cast<int32_t>(i)) : nullptr;
        CopyObjectRef(other->elements_[i].Get(), copied[i], peer, cloneMap);
    }
    elements_ = std::move(copied);
    elementClass_ = other->elementClass_;
    CVornArrayEditor* previousEditor = previousArray ? previousArray->editor_.Get() : nullptr;
    CopyRef(other->editor_, editor_, previousEditor, cloneMap);
    keyName_ = other->keyName_;
}

void CVornObjectArray::DoPropExchange(CObjectExchangeContext& context) {
    CVornControlObject::DoPropExchange(context);
    int32_t count = GetCount();
    context.ExchangeLong(keyName_, count);
    context.ExchangeObjectRef("Editor", editor_, &CVornArrayEditor::kRuntimeClass);
    if (context.IsLoading()) {
        // Both checks come before the resize, so a count they reject never reaches the allocation.
        if (count < 0)
            throw ArchiveError(ArchiveError::kBadIndex, "negative element count in " + keyName_);
        // Each element is stored at least as its 32-bit object id.
        context.CheckLoadedCount(keyName_, count, sizeof(int32_t));
        elements_.clear();
        elements_.resize(static_cast<size_t>(count));
    }
    for (int32_t i = 0; i < count; ++i)
        context.ExchangeObjectRef(IndexedKey(keyName_, i), elements_[static_cast<size_t>(i)],
                                  elementClass_);
}

void CVornObjectArray::SetContextWord(int32_t value) {
    for (const Ref<CVornObject>& element : elements_)
        if (auto* object = dynamic_cast<CVornControlObject*>(element.Get()))
            object->SetContextWord(value);
    CVornControlObject::SetContextWord(value);
}

void CVornObjectArray::SetElement(int32_t index, CVornObject* object) {
    if (!IsValidIndex(index))
        return;
    // The caller passes a plain pointer, so the slot takes a reference of its own; null empties
    // the slot but keeps its position.
    elements_[static_cast<size_t>(index)] = Ref<CVornObject>(object);
    Changed(true);
}

void CVornObjectArray::Insert(int32_t index, Ref<CVornObject> object) {
    if (index < 0 || index > GetCount())
        index = GetCount();
    elements_.insert(elements_.begin() + index, std::move(object));
    Changed(true);
}

int32_t CVornObjectArray::Append(Ref<CVornObject> object) {
    // The -1 lies outside the valid range, so Insert replaces it by the count and the object lands
    // at the end.
    Insert(-1, std::move(object));
    return LastIndex();
}

void CVornObjectArray::RemoveAt(int32_t index) {
    if (!IsValidIndex(index))
        return;
    // The slot is emptied before the element is released, so that a release that reaches back
    // into the array sees it without the element.
    Ref<CVornObject> removed = std::move(elements_[static_cast<size_t>(index)]);
    elements_.erase(elements_.begin() + index);
    removed = nullptr;
    Changed(true);
}

void CVornObjectArray::RemoveAll() {
    std::vector<Ref<CVornObject>> removed;
    // The elements are swapped out before they are released, so that a release that reaches back
    // into the array finds it already empty.
    removed.swap(elements_);
    removed.clear();
    Changed(true);
}

void CVornObjectArray::Swap(int32_t first, int32_t second) {
    if (!IsValidIndex(first) || !IsValidIndex(second))
        return;
    std::swap(elements_[static_cast<size_t>(first)], elements_[static_cast<size_t>(second)]);
    Changed(true);
}

int32_t CVornObjectArray::IndexOf(const CVornObject* object) const {
    if (!object)
        return -1;
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].Get() == object)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CVornObjectArray::ClampIndex(int32_t index) const {
    return index < 0 || index > GetCount() ? GetCount() : index;
}

CVornObject* CVornObjectArray::GetAt(int32_t index) const {
    return IsValidIndex(index) ? elements_[static_cast<size_t>(index)].Get() : nullptr;
}

std::string CVornObjectArray::MakeUniqueName(const std::string& prefix, int32_t firstNumber) const {
    // Ends because the array has finitely many names to collide with. With elements named Axis1
    // and Axis3, prefix "Axis" and first number 1, Axis1 is taken and Axis2 is returned, so gaps
    // are filled.
    for (int32_t number = firstNumber;; ++number) {
        const std::string candidate = prefix + std::to_string(number);
        bool taken = false;
        for (const Ref<CVornObject>& element : elements_) {
            const auto* object = dynamic_cast<const CVornControlObject*>(element.Get());
            if (object && object->GetName() == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
    }
}

int32_t CVornObjectArray::Lookup(const Variant& key) const {
    const Variant& value = key.Dereferenced();
    if (value.BaseType() == platform::VT_DISPATCH && !value.IsArray()) {
        const auto* wrapper = dynamic_cast<const AutomationWrapper*>(value.GetDispatch());
        return wrapper ? IndexOf(wrapper->GetTarget()) : -1;
    }
    if (value.BaseType() == platform::VT_BSTR && !value.IsArray()) {
        // The first element decides whether the array can be searched by name. Text is taken as a
        // name only: "2" does not fall through to the numeric lookup below.
        if (elements_.empty() || !dynamic_cast<const CVornControlObject*>(elements_[0].Get()))
            return -1;
        const std::string& name = value.GetString();
        for (size_t i = 0; i < elements_.size(); ++i) {
            const auto* object = dynamic_cast<const CVornControlObject*>(elements_[i].Get());
            if (object && object->GetName() == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    Variant number;
    int32_t position = -1;
    if (value.ChangeType(number, platform::VT_I4) >= 0)
        position = number.GetI4();
    // Worked out in 64 bits so that subtracting the base from INT32_MIN cannot overflow. With base
    // 1 and three elements, 1 gives 0 and 3 gives 2, while 4 gives 3 and is turned into -1. A
    // value that does not convert keeps position -1 and ends up negative.
    const int64_t index = static_cast<int64_t>(position) - GetIndexBase();
    if (index >= GetCount() || index < INT32_MIN)
        return -1;
    return static_cast<int32_t>(index);
}

CVornObject* CVornObjectArray::EditorAdd(int32_t index) {
    // Adding needs an editor, since the array itself does not know what to create; without one the
    // result is null. Removal, by contrast, falls back to the array's own methods.
    return editor_ ? editor_->Add(*this, index) : nullptr;
}

void CVornObjectArray::EditorRemove(int32_t index) {
    if (editor_)
        editor_->Remove(*this, index);
    else
        RemoveAt(index);
}

void CVornObjectArray::EditorRemoveAll() {
    if (editor_)
        editor_->RemoveAll(*this);
    else
        RemoveAll();
}

bool CVornObjectArray::EditorCanRemove(int32_t index) const {
    return editor_ ? editor_->CanRemove(*this, index) : IsValidIndex(index);
}

void CVornObjectArray::EditorMove(int32_t from, int32_t to) {
    if (editor_)
        editor_->Move(*this, from, to);
}

} // namespace vorn
