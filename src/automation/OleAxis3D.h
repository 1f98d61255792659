#pragma once
// The three automation objects of one axis: VornAxis3D (range, scaling, caption), VornTicks3D
// (divisions, ticks, grid lines) and VornLabels3D (label placement, colour, font). Each is its
// own wrapper class, so an axis, its Ticks and its Labels are three different objects.
#include "automation/OleDisp.h"
#include "automation/TypeLibrary.h"

namespace vorn {

class COleAxis3D : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornAxis3D;
    }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

class COleTicks3D : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornTicks3D;
    }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

class COleLabels3D : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornLabels3D;
    }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

} // namespace vorn
