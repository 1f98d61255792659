#pragma once
// The policy object that decides what an object array may add, remove and reorder. Each of the
// graph's collections has its own editor, whose owner is the object the array belongs to.
#include "core/VornInterface.h"

namespace vorn {

class CVornObjectArray;

class CVornArrayEditor : public IVornInterface {
    VORN_DECLARE_CLASS(CVornArrayEditor)
public:
    // Returns the new element, or null when adding is refused.
    virtual CVornObject* Add(CVornObjectArray& array, int32_t index) { return nullptr; }
    // Removes from the last index down, so that elements that may not go stay.
    virtual void RemoveAll(CVornObjectArray& array);
    virtual void Remove(CVornObjectArray& array, int32_t index);
    virtual bool CanRemove(const CVornObjectArray& array, int32_t index) const;
    virtual void Move(CVornObjectArray& array, int32_t from, int32_t to);
};

} // namespace vorn
