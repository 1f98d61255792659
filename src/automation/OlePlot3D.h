#pragma once
// COlePlot3D: the automation object VornPlot3D of one plot (and of the graph's plot template).
// Scripts reach it through Plots.Item, Plots.Add and PlotTemplate.
#include "automation/OleDisp.h"
#include "automation/TypeLibrary.h"

namespace vorn {

class COlePlot3D : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornPlot3D;
    }

protected:
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

} // namespace vorn
