#pragma once
// What a control tells the property page that is showing its edit copy: the edit copy changed
// (the page is then modified and its preview shows the change) and the control is going away.
namespace vorn {

class PropertyPageLink {
public:
    virtual ~PropertyPageLink() = default;
    // The edit copy differs from the live tree now.
    virtual void OnEditCopyModified() = 0;
    // The preview window must show the edit copy's current state.
    virtual void RefreshPreview() = 0;
    // The control is being destroyed: the page lets go of it.
    virtual void OnControlGoing() = 0;
};

} // namespace vorn
