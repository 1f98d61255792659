#pragma once
// COleContours and COleContour: the automation objects VornContours and VornContour of a plot's
// contours, reached through the plot's Contours and then Contours.Item or enumeration. Every
// access first brings the plot's levels up to date, so that scripts see the contours that the
// level settings and the plot's data make now.
#include "automation/OleCollection.h"
#include "automation/TypeLibrary.h"

namespace vorn {

class Plot3DSurface;

// The collection of a plot's contours. Its collection members act on the Contours array; the
// level settings and Add act on the plot's contour model.
class COleContours : public COleCollection {
protected:
    void PrepareObject() override;
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

class COleContour : public COleDisp {
public:
    const platform::InterfaceInfo& GetInterfaceInfo() const override {
        return typelib::kVornContour;
    }

protected:
    void PrepareObject() override;
    platform::Variant InvokeMember(CVornControlObject& object,
                                   const platform::PreparedCall& call) override;
};

// The VornContours object of `plot`, with a reference for the caller; null when the plot has no
// contour model.
Ref<COleContours> GetContoursWrapper(CVornOleControl& control, const Plot3DSurface& plot);

} // namespace vorn
