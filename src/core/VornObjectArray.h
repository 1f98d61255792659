#pragma once
// An ordered, indexable collection of child objects, each slot holding one reference; adding
// and removing through the array's editor applies the collection's policy.
#include "core/VornArrayEditor.h"
#include "core/VornControlObject.h"

#include <string>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class CVornObjectArray : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornObjectArray)
public:
    CVornObjectArray();
    ~CVornObjectArray() override;

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    void SetContextWord(int32_t value) override;

    // Subtracted from a script's numeric index: a script's 1 names the first element.
    virtual int32_t GetIndexBase() const { return 1; }
    virtual int32_t GetCount() const { return static_cast<int32_t>(elements_.size()); }
    virtual CVornObject* GetElementPointer(int32_t index) const { return GetAt(index); }
    // Releases the old element, stores the new one and notifies.
    virtual void SetElement(int32_t index, CVornObject* object);

    // Index -1 means at the end. The array takes over the caller's reference.
    void Insert(int32_t index, Ref<CVornObject> object);
    int32_t Append(Ref<CVornObject> object);
    void RemoveAt(int32_t index);
    void RemoveAll();
    void Swap(int32_t first, int32_t second);
    int32_t IndexOf(const CVornObject* object) const;
    // An index outside [0, count] becomes count.
    int32_t ClampIndex(int32_t index) const;
    // The element at `index`, null outside the array or for an empty slot.
    CVornObject* GetAt(int32_t index) const;
    template <class T> T* GetAt(int32_t index) const { return dynamic_cast<T*>(GetAt(index)); }
    int32_t LastIndex() const { return GetCount() - 1; }
    // "prefix" followed by the first number from `firstNumber` on that no element has as name.
    std::string MakeUniqueName(const std::string& prefix, int32_t firstNumber) const;
    // The index of the element that a script argument names (object, name or number), or -1.
    int32_t Lookup(const platform::Variant& key) const;

    CVornObject* EditorAdd(int32_t index);
    void EditorRemove(int32_t index);
    void EditorRemoveAll();
    bool EditorCanRemove(int32_t index) const;
    void EditorMove(int32_t from, int32_t to);

    CVornArrayEditor* GetEditor() const { return editor_.Get(); }
    void SetEditor(Ref<CVornArrayEditor> editor) { editor_ = std::move(editor); }
    const RuntimeClass* GetElementClass() const { return elementClass_; }
    void SetElementClass(const RuntimeClass* elementClass) { elementClass_ = elementClass; }
    const std::string& GetKeyName() const { return keyName_; }
    void SetKeyName(std::string keyName) { keyName_ = std::move(keyName); }

private:
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }

    std::vector<Ref<CVornObject>> elements_;
    const RuntimeClass* elementClass_ = &CVornObject::kRuntimeClass;
    Ref<CVornArrayEditor> editor_;
    std::string keyName_ = "Array";
};

// Creates an array of class ArrayT for the control of `owner` together with its editor of class
// EditorT, whose owner becomes `owner` (without a reference).
template <class ArrayT, class EditorT> Ref<ArrayT> MakeArray(CVornControlObject* owner) {
    Ref<ArrayT> array = CreateChild<ArrayT>(owner);
    Ref<EditorT> editor = CreateChild<EditorT>(owner);
    editor->SetOwner(owner);
    array->SetEditor(std::move(editor));
    if (owner)
        array->SetControl(owner->GetControl());
    return array;
}

} // namespace vorn
