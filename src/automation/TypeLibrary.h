#pragma once
// The type library "Vorn3DGraphLib" 1.2: every automation interface of the module with its
// members (names, dispatch ids, kinds, types, help texts), the event interface, and the
// enumerations with their constants. The wrappers dispatch through these tables and scripts
// list them for introspection.
#include "platform/automation/MemberTable.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vorn::typelib {

inline constexpr std::string_view kLibraryName = "Vorn3DGraphLib";
inline constexpr std::string_view kLibraryVersion = "1.2";
// The library's identity and attributes as the component registry records them.
inline constexpr std::string_view kLibraryId = "{C581A746-18D3-4845-B98F-3BCE6F2BDA1C}";
inline constexpr int32_t kLibraryLocale = 1033;
inline constexpr std::string_view kLibraryHelpFile = "vorn3dgrph.hlp";
inline constexpr std::string_view kLibraryHelpString = "Ostrel Vorn 3DGraph 1.0";
inline constexpr std::string_view kDVornGraph3DId = "{F0923F6B-2534-4708-83FA-4C2E22159C40}";
inline constexpr std::string_view kDVornGraph3DEventsId = "{C261E9A5-06D6-4C10-8BBE-69EF69F92821}";

extern const platform::InterfaceInfo kVornAxes3D;
extern const platform::InterfaceInfo kVornAxis3D;
extern const platform::InterfaceInfo kVornTicks3D;
extern const platform::InterfaceInfo kVornLabels3D;
extern const platform::InterfaceInfo kVornValuePairs;
extern const platform::InterfaceInfo kVornValuePair;
extern const platform::InterfaceInfo kVornPlots3D;
extern const platform::InterfaceInfo kVornPlot3D;
extern const platform::InterfaceInfo kVornContours;
extern const platform::InterfaceInfo kVornContour;
extern const platform::InterfaceInfo kVornLights;
extern const platform::InterfaceInfo kVornLight;
extern const platform::InterfaceInfo kDVornGraph3D;
extern const platform::InterfaceInfo kDVornGraph3DEvents;

// Members that every collection wrapper dispatches, also where its described interface leaves
// them out (a fixed collection answers Remove and RemoveAll with its refusal).
extern const platform::InterfaceInfo kCollectionDispatch;
// The standard font object of the stock Font property and of font-valued members.
extern const platform::InterfaceInfo kFont;
// The standard picture object that ControlImage returns.
extern const platform::InterfaceInfo kPicture;

// The interfaces of the library (the collection dispatch map, the font and the picture objects
// excluded).
std::span<const platform::InterfaceInfo* const> Interfaces();
std::span<const platform::EnumInfo* const> Enumerations();
const platform::InterfaceInfo* FindInterface(std::string_view name);
const platform::EnumInfo* FindEnumeration(std::string_view name);
// The constant of any enumeration named `name` (case-insensitive), or null.
const platform::EnumConstant* FindEnumConstant(std::string_view name);

} // namespace vorn::typelib
