#pragma once
// COleDisp: the automation wrapper of one object of a control's tree. It refers to its model
// object (and, while property pages are open, to the object's counterpart in the edit copy),
// sits in its control's wrapper list, and runs every property and method of its interface inside
// the floating-point entry guard and one invalidation batch. A wrapper that outlives its object
// or its control answers every access with "Can't access item".
#include "control/VornOleControl.h"
#include "core/AutomationWrapper.h"
#include "core/Ref.h"
#include "core/VornControlObject.h"
#include "core/WrapperReference.h"
#include "platform/automation/DispatchCall.h"

#include <cstdint>
#include <vector>

namespace vorn {

class COleDisp : public AutomationWrapper {
public:
    COleDisp() = default;
    ~COleDisp() override;
    COleDisp(const COleDisp&) = delete;
    COleDisp& operator=(const COleDisp&) = delete;

    void AddRef() override { ++referenceCount_; }
    void Release() override;
    int32_t ReferenceCount() const override { return referenceCount_; }
    CVornControlObject* GetTarget() const override { return object_.Get(); }
    // Points object and edit peer at `object`; null detaches the wrapper.
    void SetTarget(CVornControlObject* object) override;
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override;

    // Joins the wrapper list of `control` and takes references to `object` (as object and edit
    // peer) and `extra`; from then on every access needs the control.
    void Attach(CVornOleControl& control, CVornControlObject& object, CVornObject* extra);
    // Leaves the control's wrapper list and releases object, edit peer and extra.
    void Detach() override;
    // Moves the wrapper to `object`, keeping its edit peer (applying the property pages).
    void MoveTo(CVornControlObject& object) override;
    void SetEditPeer(CVornControlObject* peer) override;
    CVornControlObject* GetEditPeer() const override { return editPeer_.Get(); }
    CVornObject* GetExtra() const { return extra_.Get(); }
    // How many of the wrapper's references (object, edit peer, extra) are `object`: 0 to 3.
    int32_t CountReferencesTo(const CVornObject* object) const override;
    void SetNeedsControl(bool needs) { needsControl_ = needs; }
    bool GetNeedsControl() const { return needsControl_; }

    // The represented object; "Can't access item" when there is none or the control is gone.
    // The strict form also raises the numbered error of an object whose context word is set.
    CVornControlObject& GetObject(bool strict) const;
    // The owning control, or "Can't access item" once it is gone.
    CVornOleControl& GetControl() const;
    CVornOleControl* PeekControl() const { return control_; }
    // Refuses changes of the collection's membership (fixed collections).
    virtual void CheckModifiable() const {}

protected:
    // Brings the derived state of the represented object up to date before each access. It may
    // take the object out of the tree, detaching the wrapper, which the access then reports.
    virtual void PrepareObject() {}
    // Serves one checked call on the model object.
    virtual platform::Variant InvokeMember(CVornControlObject& object,
                                           const platform::PreparedCall& call) = 0;

    // The model object as the class the wrapper serves; a wrapper moved to an object of another
    // class cannot reach it.
    template <class Model> static Model& ObjectAs(CVornControlObject& object) {
        auto* model = dynamic_cast<Model*>(&object);
        if (!model)
            ThrowCantAccessItem();
        return *model;
    }
    [[noreturn]] static void ThrowCantAccessItem();

private:
    int32_t referenceCount_ = 1;
    bool needsControl_ = false;
    WrapperReference<CVornObject> extra_;
    WrapperReference<CVornControlObject> object_;
    WrapperReference<CVornControlObject> editPeer_;
    CVornOleControl* control_ = nullptr;
};

// The element factory of a collection: the wrapper of an element, made or found.
using ElementFactory = Ref<COleDisp> (*)(CVornOleControl* control, CVornControlObject* element,
                                         CVornObject* extra);

// The wrapper of class W for `object`, with a reference for the caller: the one already in the
// control's wrapper list, else a new one. Null when object or control is null.
template <class W>
Ref<W> GetWrapper(CVornOleControl* control, CVornControlObject* object,
                  CVornObject* extra = nullptr) {
    if (!control || !object)
        return nullptr;
    // A wrapper that represents the object holds a reference to it: without any, none is there.
    // Else it is nearly always the object's own wrapper.
    if (object->WrapperReferenceCount() > 0) {
        if (auto* own = dynamic_cast<W*>(object->PeekWrapper());
            own && own->GetTarget() == object && own->PeekControl() == control)
            return Ref<W>(own);
        for (AutomationWrapper* wrapper : control->GetAutomationWrappers())
            if (auto* found = dynamic_cast<W*>(wrapper); found && found->GetTarget() == object)
                return Ref<W>(found);
    }
    Ref<W> created = MakeRef<W>();
    created->Attach(*control, *object, extra);
    return created;
}

template <class W>
Ref<COleDisp> MakeElementWrapper(CVornOleControl* control, CVornControlObject* element,
                                 CVornObject* extra) {
    return GetWrapper<W>(control, element, extra);
}

// An automation object argument as the model object its wrapper represents: null when the
// argument is no wrapper or its object is not of `requiredClass`. Raises 0x800A017C (8002)
// when that leaves null although an object was given, or when `required` is set.
CVornControlObject* DispatchToObject(const platform::Variant& argument,
                                     const RuntimeClass* requiredClass, bool required,
                                     COleDisp** wrapper = nullptr);
// As DispatchToObject, and the wrapper must belong to `control`.
CVornControlObject* DispatchToOwnObject(const CVornOleControl& control,
                                        const platform::Variant& argument,
                                        const RuntimeClass* requiredClass, bool required,
                                        COleDisp** wrapper = nullptr);

} // namespace vorn
