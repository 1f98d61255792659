#pragma once
// The automation collections over an object array of the tree: COleCollection (Count, Item,
// _NewEnum, Remove, RemoveAll), COleCollectionAdd (adds Add) and COleCollectionFixed (refuses
// Remove and RemoveAll). Each is made for one array, with the interface it shows to scripts and
// the element factory that wraps its elements.
#include "automation/OleDisp.h"
#include "automation/TypeLibrary.h"
#include "core/VornObjectArray.h"

namespace vorn {

class COleCollection : public COleDisp {
public:
    // The interface shown to scripts and the factory of the element wrappers.
    void SetCollection(const platform::InterfaceInfo& interface, ElementFactory factory);
    ElementFactory GetElementFactory() const { return factory_; }

    const platform::InterfaceInfo& GetInterfaceInfo() const override { return *interface_; }
    // The described interface first, then the members every collection dispatches.
    const platform::MemberInfo* FindMember(std::string_view name) const override;
    const platform::MemberInfo* FindMember(platform::DispatchId id) const override;

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
    // The wrapper of an array element as a variant (an empty object reference for none).
    platform::Variant WrapElement(CVornObject* element);

private:
    platform::Variant Item(CVornObjectArray& array, const platform::Variant& index);
    platform::Variant NewEnum(CVornObjectArray& array);
    void Remove(CVornObjectArray& array, const platform::Variant& index);
    void RemoveAll(CVornObjectArray& array);

    const platform::InterfaceInfo* interface_ = &typelib::kCollectionDispatch;
    ElementFactory factory_ = nullptr;
};

class COleCollectionAdd : public COleCollection {
protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

class COleCollectionFixed : public COleCollection {
public:
    // "Remove not uspported".
    void CheckModifiable() const override;
};

// GetWrapper for the array, then the collection learns its interface and element factory.
template <class C>
Ref<C> GetCollectionWrapper(CVornOleControl* control, CVornObjectArray* array,
                            const platform::InterfaceInfo& interface, ElementFactory factory,
                            CVornObject* extra = nullptr) {
    Ref<C> collection = GetWrapper<C>(control, array, extra);
    if (collection)
        collection->SetCollection(interface, factory);
    return collection;
}

} // namespace vorn
