#pragma once
// COleValuePairs and COleValuePair: the automation objects VornValuePairs and VornValuePair of an
// axis's value pairs, reached through the axis's ValuePairs and then Item, Add or enumeration.
// The collection edits the pairs through the axis's pair editor; its collection-wide settings
// (LabelType, Location, MajorTicks, GridLines) are kept by the axis.
#include "automation/OleCollection.h"
#include "automation/TypeLibrary.h"

namespace vorn {

class CVornEnum;

class COleValuePairs : public COleCollectionAdd {
public:
    // The interface and the pair wrappers are the same for every value-pair collection.
    COleValuePairs();

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

class COleValuePair : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornValuePair;
    }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

// The VornValuePairs object of `pairs`, with a reference for the caller.
Ref<COleValuePairs> GetValuePairsWrapper(CVornOleControl& control, CVornEnum* pairs);

} // namespace vorn
