#pragma once
// Value pairs: named points of an axis (`CVornEnumElt`), the axis's collection of them
// (`CVornEnum`) and the editor through which pairs are added and removed (`CVornEnumArrayEditor`).
// A pair stands at its value or at its position in the collection; the axis lists the pairs in
// its range and draws ticks, grid lines and labels for them.
#include "core/VornArrayEditor.h"
#include "core/VornObjectArray.h"
#include "platform/automation/Variant.h"

#include <optional>

namespace vorn {

class CVornAxis;

class CVornEnumElt : public CVornControlObject {
    VORN_DECLARE_CLASS(CVornEnumElt)
public:
    CVornEnumElt();
    ~CVornEnumElt() override;

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    // Renames the pair; its axis rebuilds its labels.
    void SetName(const std::string& name) override;

    const platform::Variant& GetValue() const { return value_; }
    // Stores the value as given, whatever its type; the axis re-places its pairs.
    void SetValue(const platform::Variant& value);
    // The value as a double by the variant rules (numbers, dates, booleans, number and date
    // texts); nothing when it does not convert.
    std::optional<double> ValueAsDouble() const;

    int32_t GetFrameNumber() const { return frame_; }
    CVornObject* GetDrawList() const { return drawList_.Get(); }

    // The axis whose collection holds the pair (cleared when that axis goes away).
    CVornAxis* GetOwnerAxis() const;
    void SetOwnerAxis(CVornAxis* axis);

private:
    void MarkAxisForRebuild() const;

    platform::Variant value_;
    // Kept for the two-dimensional family only: an opaque draw list and a frame number.
    Ref<CVornObject> drawList_;
    int32_t frame_ = 0;
    ObjectWatcher axisLink_;
};

class CVornEnum : public CVornObjectArray {
    VORN_DECLARE_CLASS(CVornEnum)
public:
    CVornEnum();

    using CVornObjectArray::Swap;
    // The script's Swap: both arguments are 1-based indices that must convert to integers inside
    // the collection, else "Invalid index" (8014) and nothing changes.
    void Swap(const platform::Variant& element1, const platform::Variant& element2);

    CVornEnumElt* GetPair(int32_t index) const { return GetAt<CVornEnumElt>(index); }
    // The axis that owns the collection: the owner of its editor.
    CVornAxis* GetOwnerAxis() const;
    // Points every pair at the owning axis.
    void LinkPairs();
};

// Adds and removes value pairs; every change marks the owning axis for rebuilding its list.
class CVornEnumArrayEditor : public CVornArrayEditor {
    VORN_DECLARE_CLASS(CVornEnumArrayEditor)
public:
    // A new pair (empty name, value 0.0) inserted at `index` (-1 = at the end).
    CVornObject* Add(CVornObjectArray& array, int32_t index) override;
    void Remove(CVornObjectArray& array, int32_t index) override;
    // Exchanges the two pairs (the collection's Swap).
    void Move(CVornObjectArray& array, int32_t from, int32_t to) override;

private:
    CVornAxis* OwnerAxis() const;
};

} // namespace vorn
