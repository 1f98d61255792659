#pragma once
// An object owned by one control: name, option bits, owner control, automation wrapper, and the
// change notification through which every property change reaches the control. The setter
// helpers store only actual changes, so assigning a property its value notifies nothing.
#include "core/AutomationWrapper.h"
#include "core/VornObject.h"

#include <cstdint>
#include <string>

namespace vorn {

class OwnerControl;

// Option bits of the options word shared by every control object.
enum ControlObjectOption : uint32_t {
    kOptionNamed = 0x1,   // the name is worth saving (kept equal to "name is non-empty")
    kOptionVisible = 0x2, // drawn
    kOptionEnabled = 0x4,
    kOptionNoScaleRects = 0x8, // the scale rectangles are not persisted
    kOptionLegacy20 = 0x20,
    kOptionLegacy10000 = 0x10000,
};

// Cleared when the watched object dies: a weak pointer that the object itself resets.
struct ObjectWatcher {
    class CVornControlObject* object = nullptr;
    ObjectWatcher* next = nullptr;
};

class CVornControlObject : public CVornObject {
    VORN_DECLARE_CLASS(CVornControlObject)
public:
    CVornControlObject();
    ~CVornControlObject() override;

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void Release() override;
    int32_t GetTag() const override { return tag_; }
    void SetTag(int32_t value) override { tag_ = value; }

    virtual void SetControl(OwnerControl* control) { control_ = control; }
    virtual void Refresh(bool full) {}
    virtual void AttachWrapperToSelf();
    virtual void AttachWrapperToRoot();
    virtual bool WrapperIsOwn() const;
    virtual AutomationWrapper* GetWrapper();
    virtual void CreateAndAttachWrapper();
    virtual void GetWrapperForScript() {}
    virtual void InitNew() {}
    virtual std::string GetName() const { return name_; }
    virtual void SetName(const std::string& name);
    virtual void SetContextWord(int32_t value) { contextWord_ = value; }
    virtual void ClearContextWord() { SetContextWord(0); }
    virtual int32_t GetContextWord() const { return contextWord_; }
    virtual void OnOptionsChanged(uint32_t changedBits) {}
    virtual bool IsEditCopy() const { return editCopy_ != 0; }
    virtual void SetEditCopy(bool flag);
    virtual Ref<AutomationWrapper> CreateWrapper() { return nullptr; }
    virtual void NotifyPropertyChanged(int32_t dispatchId);
    virtual void Changed(bool redraw);
    virtual bool SetControlState(int32_t value);
    virtual bool ControlIsReady() const;

    OwnerControl* GetControl() const { return control_; }
    uint32_t GetOptions() const { return options_; }
    bool HasOption(uint32_t mask) const { return (options_ & mask) != 0; }
    // Sets or clears option bits through SetFlag (notifies on a change).
    void SetOption(uint32_t mask, bool on) { SetFlag(options_, on, mask); }
    AutomationWrapper* PeekWrapper() const { return wrapper_.Get(); }
    void SetWrapper(AutomationWrapper* wrapper);
    // How many of the object's references automation wrappers hold (as their object, edit peer
    // or extra); WrapperReference keeps the count.
    int32_t WrapperReferenceCount() const { return wrapperReferences_; }
    void AddWrapperReferences(int32_t delta) { wrapperReferences_ += delta; }
    void AddWatcher(ObjectWatcher& watcher);
    void RemoveWatcher(ObjectWatcher& watcher);

    // The setter helpers: store an actual change, call Changed(true) and return true.
    bool SetLong(int32_t& field, int32_t value);
    bool SetLong(uint32_t& field, uint32_t value);
    bool SetShort(int16_t& field, int16_t value);
    bool SetDouble(double& field, double value);
    bool SetFlag(uint32_t& field, bool on, uint32_t mask);
    template <class T> bool SetObjectRef(Ref<T>& field, T* object) {
        if (field.Get() == object)
            return false;
        field = Ref<T>(object);
        Changed(true);
        return true;
    }
    // Range-checked setters: outside [min, max] raise 0x800A0005 with `messageId` (8001
    // "Value not in enumeration." for integers, 8000 "Value out of range." for doubles when 0).
    bool SetLongInRange(int32_t& field, int32_t value, int32_t min, int32_t max,
                        uint32_t messageId = 0);
    bool SetShortInRange(int16_t& field, int32_t value, int32_t min, int32_t max,
                         uint32_t messageId = 0);
    bool SetDoubleInRange(double& field, double value, double min, double max,
                          uint32_t messageId = 0);

protected:
    uint32_t options_ = 0;
    // Set by classes whose "opts" key first appeared in stream version 1.1.
    bool optionsNewMarker_ = false;

private:
    bool releasing_ = false;
    OwnerControl* control_ = nullptr;
    std::string name_;
    Ref<AutomationWrapper> wrapper_;
    int32_t wrapperReferences_ = 0;
    int32_t editCopy_ = 0;
    int32_t contextWord_ = 0;
    int32_t tag_ = 0;
    ObjectWatcher* watchers_ = nullptr;
};

// A new object of `runtimeClass` created for the control (and tree) of `parent`.
Ref<CVornObject> CreateChild(const RuntimeClass* runtimeClass, const CVornControlObject* parent);

template <class T> Ref<T> CreateChild(const CVornControlObject* parent) {
    Ref<CVornObject> object = CreateChild(&T::kRuntimeClass, parent);
    return Ref<T>(static_cast<T*>(object.Get()));
}

} // namespace vorn
