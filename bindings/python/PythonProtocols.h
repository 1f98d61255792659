#pragma once
// What makes the automation objects behave as Python objects: collections as sequences
// (len, 0-based and negative indices, slices), enumeration values as IntEnum members,
// signatures and docstrings read from the member tables, reprs that name the object, and the
// warning when plot data are cut short to the least of their grids.
#include "RefHolder.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/MemberTable.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace vorn::python {

// The number of items of a collection; TypeError for any other object.
size_t CollectionLength(platform::DispatchObject& object);
// Item `key` of a collection: an int counts from 0 (negative from the end, IndexError past
// either end), a slice gives a list, any other key goes to Item unchanged (names).
pybind11::object CollectionItem(platform::DispatchObject& object, const pybind11::object& key);

// `value` as a member of the IntEnum of an enumeration-typed member; other values unchanged,
// and so are numbers that the enumeration does not hold.
pybind11::object TypedResult(const platform::TypeInfo& type, pybind11::object value);

// The member's inspect.Signature: optional parameters default to None (missing), and
// annotations name the Python types of the member table's types.
pybind11::object MethodSignature(const platform::MemberInfo& member);
// A docstring for the object: its interface's help and every member with its type and help.
std::string InterfaceDoc(const platform::InterfaceInfo& interface);

// "<VornPlot3D 'Plot-1'>", "<VornPlots3D, 2 items>", "<VornLight>": the kind and, where the
// object has one, its name. Objects that can no longer be reached say why.
std::string Representation(platform::DispatchObject& object);

// A UserWarning when the arguments of a plotting call have grids of sizes that the plot cuts
// to the least of them, so that the dropped data do not go unnoticed.
void WarnWhenDataAreCut(const platform::MemberInfo& member,
                        const std::vector<platform::Variant>& arguments);

} // namespace vorn::python
