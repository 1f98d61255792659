/*
 * Gives objects that belong to a control their lifetime, copying, persistence, wrapper targeting
 * and change reporting. A new object takes its control and edit-copy flag from the thread's
 * creation context, which CreateChild sets around construction. The typed setter helpers compare,
 * store and then call Changed, which reports to the control on the edit-copy or the live side. The
 * last Release detaches the control first; the destructor then lets go of the wrapper and the
 * watchers.
 */
#include "core/VornControlObject.h"

#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "core/VornControlObjectStatic.h"
#include "core/VornGuiObject.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"

namespace vorn {

VORN_IMPLEMENT_CLASS(CVornControlObject, CVornObject)

CVornControlObject::CVornControlObject() {
    const CVornControlObjectStatic& context = CVornControlObjectStatic::Current();
    control_ = context.control;
    editCopy_ = context.editCopy ? 1 : 0;
}

CVornControlObject::~CVornControlObject() {
    // CopyFrom lets copies share one wrapper, so the target is cleared only while it is this
    // object; a wrapper that already points at a peer keeps working for it.
    if (wrapper_ && wrapper_->GetTarget() == this)
        wrapper_->SetTarget(nullptr);
    wrapper_ = nullptr;
    for (ObjectWatcher* watcher = watchers_; watcher;) {
        // The link is read before it is reset, or the walk would stop after the first watcher.
        ObjectWatcher* next = watcher->next;
        watcher->object = nullptr;
        watcher->next = nullptr;
        watcher = next;
    }
}

void CVornControlObject::Release() {
    // Dropping the control's references can call Release on this object again; the flag sends such
    // a nested call straight to ReleaseReference.
    if (!releasing_) {
        releasing_ = true;
        if (control_)
            control_->ReleaseObjectReferences(this);
        // Only the caller's reference is left. SetControl is virtual, so it runs here, while
        // derived overrides can still be reached, and not in the destructor.
        if (ReferenceCount() == 1)
            SetControl(nullptr);
        // Reset before ReleaseReference, after which the object may no longer exist.
        releasing_ = false;
    }
    ReleaseReference();
}

void CVornControlObject::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                                  CloneMap* cloneMap) {
    CVornObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornControlObject*>(&source);
    if (!other)
        return;
    name_ = other->name_;
    options_ = other->options_;
    tag_ = other->tag_;
    wrapper_ = other->wrapper_;
}

void CVornControlObject::DoPropExchange(CObjectExchangeContext& context) {
    CVornObject::DoPropExchange(context);
    // Classes whose options came with 1.1 neither write nor read them, nor the name that they
    // announce, in older streams; such objects load with no options.
    if (optionsNewMarker_ && context.VersionBelow(kVersion11)) {
        if (context.IsLoading())
            options_ = 0;
        return;
    }
    // The options go first because their kOptionNamed bit decides, on loading as on saving,
    // whether a name follows in the stream.
    context.ExchangeULong("opts", options_);
    if (options_ & kOptionNamed)
        context.ExchangeString("Name", name_);
}

void CVornControlObject::AttachWrapperToSelf() {
    if (wrapper_)
        wrapper_->SetTarget(this);
}

void CVornControlObject::AttachWrapperToRoot() {
    if (!wrapper_ || !control_)
        return;
    wrapper_->SetTarget(control_->GetRoot());
}

bool CVornControlObject::WrapperIsOwn() const {
    return !wrapper_ || wrapper_->GetTarget() == this;
}

AutomationWrapper* CVornControlObject::GetWrapper() {
    // A count of 1 means that only this object holds the wrapper, so it can be pointed back here
    // without disturbing another holder. The returned pointer carries no reference for the caller.
    if (wrapper_ && wrapper_->ReferenceCount() == 1) {
        AttachWrapperToSelf();
        GetWrapperForScript();
    }
    return wrapper_.Get();
}

void CVornControlObject::CreateAndAttachWrapper() {
    wrapper_ = CreateWrapper();
    AttachWrapperToSelf();
}

void CVornControlObject::SetWrapper(AutomationWrapper* wrapper) {
    wrapper_ = Ref<AutomationWrapper>(wrapper);
}

void CVornControlObject::SetName(const std::string& name) {
    if (name != name_)
        Changed(true);
    name_ = name;
    // The bit follows the name, so that DoPropExchange writes a name only when there is one.
    if (name_.empty())
        options_ &= ~kOptionNamed;
    else
        options_ |= kOptionNamed;
}

void CVornControlObject::SetEditCopy(bool flag) {
    // SetLong stores the flag before it calls Changed, so the change is reported on the side that
    // the object has just joined.
    SetLong(editCopy_, flag ? 1 : 0);
}

void CVornControlObject::NotifyPropertyChanged(int32_t dispatchId) {
    if (!IsEditCopy() && control_)
        control_->BoundPropertyChanged(dispatchId);
}

void CVornControlObject::Changed(bool redraw) {
    if (!control_)
        return;
    if (IsEditCopy())
        control_->OnEditCopyChanged(redraw);
    else
        control_->OnLiveTreeChanged(redraw);
}

bool CVornControlObject::SetControlState(int32_t value) {
    if (!control_)
        return false;
    return control_->SetControlState(value) != 0;
}

bool CVornControlObject::ControlIsReady() const {
    return control_ && control_->GetRoot() && control_->IsReady();
}

void CVornControlObject::AddWatcher(ObjectWatcher& watcher) {
    // The watcher's own link is overwritten, so it must not be in another object's list at this
    // point.
    watcher.object = this;
    watcher.next = watchers_;
    watchers_ = &watcher;
}

void CVornControlObject::RemoveWatcher(ObjectWatcher& watcher) {
    // Walking the links rather than the nodes lets the head and later entries be unlinked alike. A
    // watcher that is not in the list is left untouched.
    for (ObjectWatcher** link = &watchers_; *link; link = &(*link)->next) {
        if (*link == &watcher) {
            *link = watcher.next;
            watcher.object = nullptr;
            watcher.next = nullptr;
            return;
        }
    }
}

bool CVornControlObject::SetLong(int32_t& field, int32_t value) {
    if (field == value)
        return false;
    field = value;
    Changed(true);
    return true;
}

bool CVornControlObject::SetLong(uint32_t& field, uint32_t value) {
    if (field == value)
        return false;
    field = value;
    Changed(true);
    return true;
}

bool CVornControlObject::SetShort(int16_t& field, int16_t value) {
    if (field == value)
        return false;
    field = value;
    Changed(true);
    return true;
}

bool CVornControlObject::SetDouble(double& field, double value) {
    if (field == value)
        return false;
    field = value;
    Changed(true);
    return true;
}

bool CVornControlObject::SetFlag(uint32_t& field, bool on, uint32_t mask) {
    const uint32_t updated = on ? (field | mask) : (field & ~mask);
    if (updated == field)
        return false;
    // Holds just the bits that flipped: clearing mask 0x6 in a field of 0x3 gives 0x1, so changed
    // is 0x2 and bit 0x4, already clear, is not reported.
    const uint32_t changed = field ^ updated;
    field = updated;
    OnOptionsChanged(changed);
    Changed(true);
    return true;
}

bool CVornControlObject::SetLongInRange(int32_t& field, int32_t value, int32_t min, int32_t max,
                                        uint32_t messageId) {
    if (value < min || value > max)
        platform::ThrowErrorById(platform::kScodeIllegalCall,
                                 messageId ? messageId : platform::kMsgValueNotInEnumeration);
    return SetLong(field, value);
}

bool CVornControlObject::SetShortInRange(int16_t& field, int32_t value, int32_t min, int32_t max,
                                         uint32_t messageId) {
    // The check is made on the 32-bit value, before the cast: 70000 would otherwise be narrowed to
    // 4464 and could pass. The limits themselves must fit in 16 bits.
    if (value < min || value > max)
        platform::ThrowErrorById(platform::kScodeIllegalCall,
                                 messageId ? messageId : platform::kMsgValueNotInEnumeration);
    return SetShort(field, static_cast<int16_t>(value));
}

bool CVornControlObject::SetDoubleInRange(double& field, double value, double min, double max,
                                          uint32_t messageId) {
    // Written as a negated test so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(value >= min && value <= max))
        platform::ThrowErrorById(platform::kScodeIllegalCall,
                                 messageId ? messageId : platform::kMsgValueOutOfRange);
    return SetDouble(field, value);
}

Ref<CVornObject> CreateChild(const RuntimeClass* runtimeClass, const CVornControlObject* parent) {
    // Must stay alive across CreateObject, since the constructor reads the context. Without a
    // parent the object gets no control and is not part of an edit copy.
    const CreationContextScope scope(parent ? parent->GetControl() : nullptr,
                                     parent && parent->IsEditCopy());
    CVornObject* created = runtimeClass->CreateObject();
    if (!created)
        platform::ThrowOutOfMemory();
    // CreateObject hands over a count of 1, which Adopt takes over instead of adding another.
    return Ref<CVornObject>::Adopt(created);
}

} // namespace vorn
