/*
 * Serves a picture object to scripts: it reports a handle, a kind and a physical size, and writes
 * the drawing to a file in one of three formats. ControlImage draws the control once and gives the
 * result to a new object, whose members then work on that drawing alone. Calls from scripts enter
 * through Invoke, where PrepareCall runs before the member is chosen, and SaveAs checks the
 * extension and the size before it writes anything.
 */
#include "automation/OlePicture.h"

#include "automation/TypeLibrary.h"
#include "control/ControlRendering.h"
#include "core/Ref.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchCall.h"
#include "platform/fpu/FpuGuard.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vorn {

using platform::Variant;

namespace {

// These ids repeat those of kPictureMembers in TypeLibrary.cpp, so the two lists have to change
// together.
enum PictureMember : platform::DispatchId {
    kDispidHandle = 0,
    kDispidType = 3,
    kDispidWidth = 4,
    kDispidHeight = 5,
    kDispidSaveAs = 7,
};

// "Path/File access error" of the script languages.
constexpr platform::HResult kScodePathFileAccess = static_cast<platform::HResult>(0x800A004B);

// The increment comes before the return, so the first picture gets 1.
int32_t NextHandle() {
    static int32_t last = 0;
    return ++last;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values. "Plot.PNG"
// gives ".png", and a path without an extension gives an empty string, which SaveAs rejects.
std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsEmpty(platform::Size size) {
    return size.cx <= 0 || size.cy <= 0;
}

} // namespace

COlePicture::COlePicture(std::unique_ptr<platform::Picture> picture)
    : handle_(NextHandle()), picture_(std::move(picture)) {}

void COlePicture::Release() {
    if (--referenceCount_ == 0)
        delete this;
}

const platform::InterfaceInfo& COlePicture::GetInterfaceInfo() const {
    return typelib::kPicture;
}

Variant COlePicture::Invoke(platform::DispatchId id, uint16_t kind,
                            std::vector<Variant>& arguments) {
    const platform::CFpuEntryGuard guard;
    const platform::PreparedCall call = platform::PrepareCall(*this, id, kind, arguments);
    switch (id) {
    case kDispidHandle:
        return Variant::I4(handle_);
    case kDispidType:
        return Variant::I2(kTypeMetafile);
    case kDispidWidth:
        return Variant::I4(picture_->PhysicalExtent().cx);
    case kDispidHeight:
        return Variant::I4(picture_->PhysicalExtent().cy);
    default:
        // SaveAs is the default arm, so a new member needs its own case above; otherwise its first
        // argument would be taken as a path.
        SaveAs(call.values.front().GetString());
        return {};
    }
}

void COlePicture::SaveAs(const std::string& path) const {
    const std::string extension = LowerExtension(path);
    const bool wmf = extension == ".wmf";
    const bool png = extension == ".png";
    if (!wmf && !png && extension != ".svg")
        platform::ThrowErrorText(platform::kScodeIllegalCall,
                                 "Picture.SaveAs writes .wmf, .png or .svg files, not \"" + path +
                                     "\"");
    if (IsEmpty(picture_->PixelSize()))
        platform::ThrowErrorText(platform::kScodeIllegalCall,
                                 "Picture.SaveAs: the picture is empty (the control has no size)");
    // The extension was checked above, so the last branch is reached for .svg alone.
    const bool written = wmf   ? picture_->WriteWmf(path)
                         : png ? picture_->WritePng(path)
                               : picture_->WriteSvg(path);
    if (!written)
        platform::ThrowErrorText(kScodePathFileAccess,
                                 "Path/File access error: Picture.SaveAs could not write \"" +
                                     path + "\"");
}

Variant ControlImage(CVornGuiOleControl& control) {
    const Ref<COlePicture> picture = MakeRef<COlePicture>(DrawControlPicture(control));
    return Variant::Dispatch(picture.Get());
}

} // namespace vorn
