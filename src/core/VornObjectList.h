#pragma once
// A linked list of child objects with one value of its own; the draw lists of decorations are
// persisted in this form.
#include "core/VornObject.h"

#include <list>

namespace vorn {

class CVornObjectList : public CVornObject {
    VORN_DECLARE_CLASS(CVornObjectList)
public:
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    void Append(Ref<CVornObject> object) { elements_.push_back(std::move(object)); }
    size_t GetCount() const { return elements_.size(); }
    const std::list<Ref<CVornObject>>& Elements() const { return elements_; }
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }
    const RuntimeClass* GetElementClass() const { return elementClass_; }
    void SetElementClass(const RuntimeClass* elementClass) { elementClass_ = elementClass; }

private:
    std::list<Ref<CVornObject>> elements_;
    const RuntimeClass* elementClass_ = &CVornObject::kRuntimeClass;
    int32_t value_ = 0;
};

} // namespace vorn
