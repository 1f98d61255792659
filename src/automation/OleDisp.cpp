/*
 * Ties a script-visible wrapper to its control and tree object and runs calls on it. Attach enters
 * the wrapper in the control's list and takes references; Detach undoes both, after which access
 * raises an error. Invoke prepares the call, lets the subclass bring its object up to date, and
 * only then fetches the target for InvokeMember. The two DispatchTo functions go the other way,
 * from a script argument back to the tree object.
 */
#include "automation/OleDisp.h"

#include "platform/automation/MessageTable.h"
#include "platform/fpu/FpuGuard.h"

#include <optional>

namespace vorn {

using platform::Variant;

namespace {

// A null object reference counts as no argument, like an empty, missing or null value. The number
// 0 does count as one.
bool HasArgument(const Variant& argument) {
    const Variant& value = argument.Dereferenced();
    if (value.IsEmpty() || value.IsMissing() || value.Type() == platform::VT_NULL)
        return false;
    return !(value.BaseType() == platform::VT_DISPATCH && !value.IsArray() && !value.GetDispatch());
}

COleDisp* WrapperOf(const Variant& argument) {
    const Variant& value = argument.Dereferenced();
    if (value.IsArray() || value.BaseType() != platform::VT_DISPATCH)
        return nullptr;
    return dynamic_cast<COleDisp*>(value.GetDispatch());
}

void ThrowInvalidObject() {
    platform::ThrowErrorById(platform::kScodeInvalidObject, platform::kMsgObjectNotPartOfControl);
}

} // namespace

COleDisp::~COleDisp() {
    Detach();
}

void COleDisp::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

// GetObject and GetControl dereference right after their checks, so this must not return;
// std::terminate enforces that.
void COleDisp::ThrowCantAccessItem() {
    platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgCantAccessItem);
    std::terminate();
}

void COleDisp::Attach(CVornOleControl& control, CVornControlObject& object, CVornObject* extra) {
    control_ = &control;
    control.AddAutomationWrapper(*this);
    object_.Reset(&object);
    editPeer_.Reset(&object);
    extra_.Reset(extra);
    needsControl_ = true;
    // The object holds its first wrapper, so that it keeps its identity while the object lives.
    if (!object.WrapperIsOwn() || !object.PeekWrapper())
        object.SetWrapper(this);
}

// Clearing control_ makes a second call harmless, as when the destructor follows
// SetTarget(nullptr).
void COleDisp::Detach() {
    if (control_)
        control_->RemoveAutomationWrapper(*this);
    control_ = nullptr;
    // Released after leaving the list, so that the releases do not count this wrapper.
    const Ref<CVornControlObject> object = object_.Take();
    const Ref<CVornControlObject> editPeer = editPeer_.Take();
    const Ref<CVornObject> extra = extra_.Take();
}

void COleDisp::SetTarget(CVornControlObject* object) {
    if (!object) {
        Detach();
        return;
    }
    object_.Reset(object);
    editPeer_.Reset(object);
}

// The edit peer stays on the former object, unlike in SetTarget, which moves both references.
void COleDisp::MoveTo(CVornControlObject& object) {
    object_.Reset(&object);
}

void COleDisp::SetEditPeer(CVornControlObject* peer) {
    editPeer_.Reset(peer ? peer : object_.Get());
}

// Counts how many of the three references point at the object, from 0 to 3. After SetTarget the
// target counts twice, as target and as edit peer.
int32_t COleDisp::CountReferencesTo(const CVornObject* object) const {
    if (!object)
        return 0;
    return (object_.Get() == object) + (editPeer_.Get() == object) + (extra_.Get() == object);
}

CVornControlObject& COleDisp::GetObject(bool strict) const {
    if (!object_ || (needsControl_ && !control_))
        ThrowCantAccessItem();
    // A nonzero context word blocks strict access and is itself the number of the error raised.
    if (strict && object_->GetContextWord() != 0)
        platform::ThrowNumberedError(object_->GetContextWord(), 0);
    return *object_;
}

CVornOleControl& COleDisp::GetControl() const {
    if (!control_)
        ThrowCantAccessItem();
    return *control_;
}

Variant COleDisp::Invoke(platform::DispatchId id, uint16_t kind, std::vector<Variant>& arguments) {
    const platform::CFpuEntryGuard guard;
    const platform::PreparedCall call = platform::PrepareCall(*this, id, kind, arguments);
    CVornOleControl& control = GetControl();
    // Keeps the wrapper alive through calls that release the script's last other reference.
    const Ref<COleDisp> self(this);
    // Declared after self, so the batch ends before the wrapper's own reference is released, also
    // when a member throws.
    std::optional<InvalidationBatchScope> batch;
    if (auto* gui = dynamic_cast<CVornGuiOleControl*>(&control))
        batch.emplace(*gui);
    // Must precede GetObject, since preparing may detach this wrapper or change its target.
    PrepareObject();
    return InvokeMember(GetObject(true), call);
}

// An object of the wrong class is treated like no object. With required false, an absent argument
// gives null, but an unusable one still raises the error.
CVornControlObject* DispatchToObject(const Variant& argument, const RuntimeClass* requiredClass,
                                     bool required, COleDisp** wrapper) {
    COleDisp* found = WrapperOf(argument);
    CVornControlObject* object = found ? found->GetTarget() : nullptr;
    if (object && requiredClass && !object->IsKindOf(requiredClass))
        object = nullptr;
    if (!object && (required || HasArgument(argument)))
        ThrowInvalidObject();
    if (wrapper)
        *wrapper = object ? found : nullptr;
    return object;
}

// A wrapper counts only if it belongs to this very control; one from another control is treated as
// no object, whatever its class.
CVornControlObject* DispatchToOwnObject(const CVornOleControl& control, const Variant& argument,
                                        const RuntimeClass* requiredClass, bool required,
                                        COleDisp** wrapper) {
    COleDisp* found = WrapperOf(argument);
    const bool own = found && found->PeekControl() == &control;
    CVornControlObject* object = own ? found->GetTarget() : nullptr;
    if (object && requiredClass && !object->IsKindOf(requiredClass))
        object = nullptr;
    if (!object && required && HasArgument(argument))
        ThrowInvalidObject();
    if (wrapper)
        *wrapper = object ? found : nullptr;
    return object;
}

} // namespace vorn
