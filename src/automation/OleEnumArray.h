#pragma once
// COleEnumArray: the enumerator that a collection's _NewEnum hands out. It lists the array's
// elements in the order it meets them; elements added later are enumerated at the end, and an
// element removed from the array leaves the list, so that the position still points at the
// element that followed it.
#include "automation/OleDisp.h"
#include "core/VornObjectArray.h"
#include "platform/automation/EnumVariant.h"

#include <memory>
#include <vector>

namespace vorn {

// A pointer to a tree object that the object clears when it is destroyed.
class WatchedObject {
public:
    explicit WatchedObject(CVornControlObject* object);
    ~WatchedObject();
    WatchedObject(const WatchedObject&) = delete;
    WatchedObject& operator=(const WatchedObject&) = delete;

    CVornControlObject* Get() const { return watcher_.object; }

private:
    ObjectWatcher watcher_;
};

class COleEnumArray : public platform::EnumVariant {
public:
    COleEnumArray(CVornObjectArray& array, ElementFactory factory, CVornOleControl& control,
                  CVornObject* extra);
    COleEnumArray(const COleEnumArray&) = delete;
    COleEnumArray& operator=(const COleEnumArray&) = delete;

    void AddRef() override { ++referenceCount_; }
    void Release() override;
    const platform::InterfaceInfo& GetInterfaceInfo() const override;

    platform::HResult Next(uint32_t count, platform::Variant* values, uint32_t* fetched) override;
    platform::HResult Skip(uint32_t count) override;
    platform::HResult Reset() override;
    platform::HResult Clone(platform::EnumVariant** result) override;

    uint32_t GetPosition() const { return position_; }

private:
    // Brings the element list up to date with the array: elements that left the array (or were
    // destroyed) are dropped, moving the position back over each one that stood before it, and
    // the array's elements not yet listed are appended in array order. Returns the list count.
    uint32_t Refresh();
    bool IsListed(const CVornObject* element) const;

    int32_t referenceCount_ = 1;
    // The array is watched, not held: an enumerator must not keep a tree alive.
    WatchedObject array_;
    ElementFactory factory_;
    CVornOleControl* control_;
    Ref<CVornObject> extra_;
    uint32_t position_ = 0;
    std::vector<std::unique_ptr<WatchedObject>> elements_;
};

} // namespace vorn
