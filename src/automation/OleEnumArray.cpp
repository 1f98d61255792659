/*
 * Enumerates a watched object array for automation clients as a list of watched elements plus a
 * position. Next and Skip first call Refresh, which reconciles that list with the array, so the
 * array may change between calls. Reset only rewinds the position, and Clone copies list and
 * position as they stand. Once the array is destroyed, these four calls return kScodeUnexpected.
 */
#include "automation/OleEnumArray.h"

#include <algorithm>

namespace vorn {

using platform::HResult;
using platform::Variant;

WatchedObject::WatchedObject(CVornControlObject* object) {
    if (object)
        object->AddWatcher(watcher_);
}

WatchedObject::~WatchedObject() {
    // The pointer is already null when the object was destroyed first, or when none was given;
    // then there is nothing to unregister from.
    if (watcher_.object)
        watcher_.object->RemoveWatcher(watcher_);
}

COleEnumArray::COleEnumArray(CVornObjectArray& array, ElementFactory factory,
                             CVornOleControl& control, CVornObject* extra)
    : array_(&array), factory_(factory), control_(&control), extra_(extra) {}

void COleEnumArray::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

const platform::InterfaceInfo& COleEnumArray::GetInterfaceInfo() const {
    static const platform::InterfaceInfo kEnumerator{"IEnumVARIANT"};
    return kEnumerator;
}

bool COleEnumArray::IsListed(const CVornObject* element) const {
    return std::any_of(elements_.begin(), elements_.end(),
                       [element](const auto& listed) { return listed->Get() == element; });
}

uint32_t COleEnumArray::Refresh() {
    const CVornObjectArray* array = static_cast<CVornObjectArray*>(array_.Get());
    // The index advances only past kept elements, because erasing moves the next one into the same
    // slot. With A, B, C listed and position 2, removing A lowers the position to 1, which is
    // still C.
    for (size_t i = 0; i < elements_.size();) {
        const CVornControlObject* element = elements_[i]->Get();
        if (element && array->IndexOf(element) >= 0) {
            ++i;
            continue;
        }
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < position_)
            --position_;
    }
    // Appending leaves the positions already passed valid. An object that occurs twice in the
    // array is listed once, and entries that are not control objects are skipped.
    for (int32_t i = 0; i < array->GetCount(); ++i) {
        auto* element = dynamic_cast<CVornControlObject*>(array->GetAt(i));
        if (element && !IsListed(element))
            elements_.push_back(std::make_unique<WatchedObject>(element));
    }
    return static_cast<uint32_t>(elements_.size());
}

HResult COleEnumArray::Next(uint32_t count, Variant* values, uint32_t* fetched) {
    if (!array_.Get())
        return platform::kScodeUnexpected;
    // Without a fetched count, a caller asking for several values could not tell how many it got.
    // For a single value the return code says it.
    if (!fetched && count >= 2)
        return platform::kScodeInvalidArgument;
    std::fill(values, values + count, Variant());
    uint32_t delivered = 0;
    const uint32_t listed = Refresh();
    while (delivered < count && position_ < listed) {
        CVornControlObject* element = elements_[position_++]->Get();
        const Ref<COleDisp> wrapper =
            factory_ ? factory_(control_, element, extra_.Get()) : nullptr;
        values[delivered++] = Variant::Dispatch(wrapper.Get());
    }
    if (fetched)
        *fetched = delivered;
    return delivered == count ? 0 : platform::kStatusFalse;
}

HResult COleEnumArray::Skip(uint32_t count) {
    if (!array_.Get())
        return platform::kScodeUnexpected;
    // The sum below is formed in 64 bits so that a huge count cannot wrap around and pass as a
    // small one.
    const uint32_t listed = Refresh();
    // Skipping exactly to the end delivers what was asked for.
    if (static_cast<uint64_t>(position_) + count > listed) {
        // With 5 listed and position 3, Skip(4) stops at 5 and returns kStatusFalse, whereas
        // Skip(2) also ends at 5 but returns 0.
        position_ = listed;
        return platform::kStatusFalse;
    }
    position_ += count;
    return 0;
}

HResult COleEnumArray::Reset() {
    if (!array_.Get())
        return platform::kScodeUnexpected;
    position_ = 0;
    return 0;
}

HResult COleEnumArray::Clone(platform::EnumVariant** result) {
    auto* array = static_cast<CVornObjectArray*>(array_.Get());
    if (!array)
        return platform::kScodeUnexpected;
    auto* clone = new COleEnumArray(*array, factory_, *control_, extra_.Get());
    // The list is copied rather than rebuilt because the position only has meaning in the order
    // this enumerator met the elements. An element destroyed meanwhile is copied as a null entry,
    // which the clone's own Refresh drops with the same position correction.
    for (const auto& element : elements_)
        clone->elements_.push_back(std::make_unique<WatchedObject>(element->Get()));
    clone->position_ = position_;
    *result = clone;
    return 0;
}

} // namespace vorn
