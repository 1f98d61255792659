/*
 * Converts automation values to QVariant by the type they hold. ToQVariant and ArrayToQVariant
 * call each other, so an array inside an array becomes a nested list. A type without a case gives
 * an invalid QVariant instead of an error, so a list keeps its length and the positions of its
 * values.
 */
#include "hosts/qt/QtVariant.h"

#include <QString>

namespace vorn {

using platform::Variant;

namespace {

QVariant ArrayToQVariant(const platform::SafeArray& array) {
    QVariantList elements;
    elements.reserve(static_cast<qsizetype>(array.ElementCount()));
    for (size_t i = 0; i < array.ElementCount(); ++i)
        elements.append(ToQVariant(array.ElementAt(i)));
    return elements;
}

// Currency is a fixed-point number with four decimals.
constexpr double kCurrencyScale = 10000.0;

} // namespace

QVariant ToQVariant(const Variant& value) {
    // The reference is resolved first, so that the array test and the switch below both see the
    // value it refers to.
    const Variant& held = value.Dereferenced();
    // Arrays leave here, before the switch, which has cases for single values only.
    if (const platform::SafeArray* array = held.GetArray())
        return ArrayToQVariant(*array);
    switch (held.BaseType()) {
    case platform::VT_I1:
        return QVariant::fromValue(static_cast<qint8>(held.GetI1()));
    case platform::VT_UI1:
        return QVariant::fromValue(static_cast<quint8>(held.GetUI1()));
    case platform::VT_I2:
        return QVariant::fromValue(static_cast<short>(held.GetI2()));
    case platform::VT_UI2:
        return QVariant::fromValue(static_cast<ushort>(held.GetUI2()));
    case platform::VT_I4:
        return QVariant::fromValue(static_cast<int>(held.GetI4()));
    case platform::VT_UI4:
        return QVariant::fromValue(static_cast<uint>(held.GetUI4()));
    case platform::VT_R4:
        return QVariant::fromValue(held.GetR4());
    case platform::VT_R8:
        return QVariant::fromValue(held.GetR8());
    case platform::VT_DATE:
        return QVariant::fromValue(held.GetDate());
    case platform::VT_CY:
        // A held 125000 becomes 12.5. The double is exact only for counts up to 2^53.
        return QVariant::fromValue(static_cast<double>(held.GetCurrency()) / kCurrencyScale);
    case platform::VT_BOOL:
        return QVariant::fromValue(held.GetBool());
    case platform::VT_BSTR:
        return QString::fromStdString(held.GetString());
    case platform::VT_DISPATCH:
        return QVariant::fromValue(held.GetDispatch());
    case platform::VT_ERROR:
        // A missing argument is held as an error value too, so it is told apart here from a real
        // error code, which is passed on as an int.
        if (!held.IsMissing())
            return QVariant::fromValue(static_cast<int>(held.GetError()));
        return {};
    default:
        return {};
    }
}

QVariantList ToQVariantList(const std::vector<Variant>& values) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const Variant& value : values)
        list.append(ToQVariant(value));
    return list;
}

} // namespace vorn
