#pragma once
// Automation values as Qt sees them: the Qt host hands the values of the control's events to Qt
// signals in this form.
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"

#include <QVariant>
#include <QVariantList>

#include <vector>

Q_DECLARE_METATYPE(vorn::platform::DispatchObject*)

namespace vorn {

// By-reference values are read through; numbers keep their width (VT_I2 as short, VT_UI4 as
// uint, VT_DATE as the double day count), text becomes QString, booleans bool, automation objects
// a DispatchObject pointer that is valid while the event is delivered, arrays a QVariantList of
// their elements in storage order. Empty, null and missing values give an invalid QVariant.
QVariant ToQVariant(const platform::Variant& value);
QVariantList ToQVariantList(const std::vector<platform::Variant>& values);

} // namespace vorn
