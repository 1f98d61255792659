/*
 * Holds child objects in list order and copies and persists them together with the list. Copying
 * sends each element through CopyObjectRef, so the clone map decides about sharing. Persistence
 * stores the count and then the elements under keys that count down.
 */
#include "core/VornObjectList.h"

#include "core/ObjectExchangeContext.h"

#include <vector>

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornObjectList, CVornObject)

void CVornObjectList::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                               CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornObjectList*>(&source);
    if (!other)
        return;
    value_ = other->value_;
    for (const Ref<CVornObject>& element : other->elements_) {
        Ref<CVornObject> copy;
        CopyObjectRef(element.Get(), copy, nullptr, cloneMap);
        elements_.push_back(std::move(copy));
    }
}

void CVornObjectList::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    int32_t count = static_cast<int32_t>(elements_.size());
    context.ExchangeLong("count", count);
    if (context.IsLoading()) {
        elements_.clear();
        // Reads the keys in the order in which saving writes them: with a count of 3, list[3]
        // becomes the first element and list[1] the last. A count of zero or less leaves the list
        // empty.
        for (int32_t n = count; n >= 1; --n) {
            Ref<CVornObject> element;
            context.ExchangeObjectRef(IndexedKey("list", n), element, elementClass_);
            elements_.push_back(std::move(element));
        }
        return;
    }
    // Written from the key "list[count]" down to "list[1]", in list order.
    int32_t n = count;
    for (Ref<CVornObject>& element : elements_)
        context.ExchangeObjectRef(IndexedKey("list", n--), element, elementClass_);
}

} // namespace vorn
