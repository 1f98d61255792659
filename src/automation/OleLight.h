#pragma once
// COleLight: the automation object VornLight of one of the graph's four lights, reached through
// Lights.Item.
#include "automation/OleDisp.h"
#include "automation/TypeLibrary.h"

namespace vorn {

class COleLight : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override { return typelib::kVornLight; }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

} // namespace vorn
