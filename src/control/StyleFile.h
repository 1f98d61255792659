#pragma once
// Style files (".vornx"): the whole persistent state of one control, so that a configured look
// can be copied to another control of the same class. A file is the header text, the format
// identifier, the class identifier of the control that wrote it (16 bytes each, in the GUID
// layout: 32-bit, 16-bit and 16-bit little-endian, then 8 bytes) and the control's sequential
// form, all through a buffered archive.
//
// Failures raise an AutomationError with scode 0x800A0005, the messages below and help context
// 500: this is how ExportStyle and ImportStyle report them, and callers with a user interface
// (the control's verbs, the property pages' style commands) show the message in a box instead.
#include "control/VornOleControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::string_view kStyleHeaderText = "Vorn Saved Style\r\n"
                                                     "This file can be loaded from the property "
                                                     "page of a Vorn control.\r\n"
                                                     "https://www.ostrel.com/vorn\r\n"
                                                     "\r\n"
                                                     "\r\n"
                                                     "\r\n";
// Marks a file as a style file, whatever control of the family wrote it.
inline constexpr std::string_view kStyleFormatId = "{EE71327B-4412-43CB-9A43-AAD2D59E4FCC}";
inline constexpr std::string_view kStyleFileExtension = ".vornx";

inline constexpr std::string_view kStyleSaveFailed = "Unable to save control style.";
inline constexpr std::string_view kStyleFileNotFound =
    "Unable to load control style - file not found.";
inline constexpr std::string_view kStyleUnrecognized =
    "Unable to load control style - unrecognized file type.";
inline constexpr std::string_view kStyleWrongControl =
    "Unable to load control style - wrong control type!";
inline constexpr std::string_view kStyleLoadFailed = "Unable to load control style!";

// The 16 bytes of a braced identifier ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") in the GUID
// layout; all zero for text of another shape.
std::array<uint8_t, 16> GuidBytes(std::string_view braced);

// Writes the live tree, or the edit copy when toLiveTree is false, into fileName.
void SaveStyle(CVornOleControl& control, const std::string& fileName, bool toLiveTree);

// Reads fileName into the live tree, or into the edit copy when toLiveTree is false. A body
// whose tree cannot be read is reported by the control's Error event and leaves the tree as it
// was; that is not a failure of the read itself.
void LoadStyle(CVornOleControl& control, const std::string& fileName, bool toLiveTree);

} // namespace vorn
