#pragma once
// The standard picture object that ControlImage hands to scripts: a picture of the metafile kind
// with the members scripts know from the platform's picture object (Handle, Type, Width and
// Height in HIMETRIC) and SaveAs, which writes it as a Windows metafile, PNG or SVG as the file
// name's extension says. The picture belongs to the object and no longer depends on the control.
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"
#include "platform/gdi/Picture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

class CVornGuiOleControl;

class COlePicture : public platform::DispatchObject {
public:
    // The platform's picture type code of a Windows metafile.
    static constexpr int16_t kTypeMetafile = 2;

    explicit COlePicture(std::unique_ptr<platform::Picture> picture);
    COlePicture(const COlePicture&) = delete;
    COlePicture& operator=(const COlePicture&) = delete;

    void AddRef() override { ++referenceCount_; }
    void Release() override;
    const platform::InterfaceInfo& GetInterfaceInfo() const override;
    platform::Variant Invoke(platform::DispatchId id, uint16_t kind,
                             std::vector<platform::Variant>& arguments) override;

    const platform::Picture& GetPicture() const { return *picture_; }
    // Distinct for every picture made in the process, never 0.
    int32_t GetHandle() const { return handle_; }
    // Writes the picture by the extension of path (.wmf, .png, .svg, in any case). Raises
    // 0x800A0005 for another extension or an empty picture and 0x800A004B when the file cannot
    // be written.
    void SaveAs(const std::string& path) const;

private:
    int32_t referenceCount_ = 1;
    int32_t handle_;
    std::unique_ptr<platform::Picture> picture_;
};

// The control image of control as a new picture object, with a reference for the caller.
platform::Variant ControlImage(CVornGuiOleControl& control);

} // namespace vorn
