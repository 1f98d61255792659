/*
 * Keeps the settings of one contour and turns its level into label text. The level and the line
 * style are checked before they are stored. A new level or label format is then passed to the
 * model, if there is one, because the model knows the contour's position and the digits that suit
 * the spacing of the levels; it answers by calling MakeLabel. Copying and loading both finish by
 * giving the contour a label font of its own, so fonts can be changed in place without touching
 * another contour.
 */
#include "contours/Contour.h"

#include "axes/VornFormat.h"
#include "contours/ContourData.h"
#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"

#include <charconv>
#include <string_view>

namespace vorn {

VORN_IMPLEMENT_CLASS(Contour, CVornGuiObject)

namespace {

constexpr std::string_view kPositionField = "%level";

// Exact comparison, with no tolerance: ends that differ by rounding alone leave a line open.
bool SamePoint(const Vector3D& a, const Vector3D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsLine3DStyle(int32_t style) {
    return style == 1 || style == 4 || style == 5 || style == 6;
}

// `value` printed as "%lf" prints it in the C locale, however long the text becomes.
std::string FixedText(double value) {
    // The largest double has 309 integer digits.
    char buffer[400];
    // A sign, 309 digits, the point and 6 decimals make 317 characters, so every finite double
    // fits. to_chars writes no terminating null, hence the string is built from the two pointers.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void ReplaceAll(std::string& text, std::string_view field, const std::string& replacement) {
    // The search resumes behind the inserted text, so a replacement that contains the field cannot
    // make it loop forever.
    for (size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + replacement.size()))
        text.replace(at, field.size(), replacement);
}

} // namespace

bool ContourLine::IsClosed() const {
    // A single point equals itself, so a line needs at least two points to count as closed.
    return points.size() > 1 && SamePoint(points.front(), points.back());
}

Contour::Contour() {
    attributes_.format = CreateChild<CVornFormat>(this);
    attributes_.labelFont = OwnFont(BaseFont());
}

void Contour::CopyFrom(const CVornObject& source, CVornObject* previousPeer, CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    if (const auto* other = dynamic_cast<const Contour*>(&source))
        CopyAttributes(*other, dynamic_cast<const Contour*>(previousPeer), cloneMap);
}

void Contour::CopyAttributes(const Contour& other, const Contour* previous, CloneMap* cloneMap) {
    // Each contour parses its own label format and has its own label font: a shared object would
    // change the label of every contour that shares it.
    Ref<CVornFormat> format = CreateChild<CVornFormat>(this);
    if (other.attributes_.format)
        format->CopyFrom(*other.attributes_.format, nullptr, nullptr);
    Ref<CVornFont> font;
    if (cloneMap)
        CopyRef(other.attributes_.labelFont, font,
                previous ? previous->attributes_.labelFont.Get() : nullptr, cloneMap);
    // Reached without a map, or when the map gave no font: the new font is then made from the
    // description.
    if (!font)
        font = OwnFont(other.attributes_.labelFont ? other.attributes_.labelFont->GetDescription()
                                                   : BaseFont());
    // This assignment also brings in the source's format and font references, so the two objects
    // made above can only be put in place after it.
    attributes_ = other.attributes_;
    attributes_.format = std::move(format);
    attributes_.labelFont = std::move(font);
    lines_ = other.lines_;
}

void Contour::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    ContourAttributes& a = attributes_;
    context.ExchangeObjectRef("Format", a.format);
    context.ExchangeDouble("Level", a.level, 0.0);
    context.ExchangeString("Label", a.labelFormat);
    context.ExchangeBool("LabelVisible", a.labelVisible, true);
    context.ExchangeColor("LabelColor", a.labelColor, 0x000000);
    context.ExchangeObjectRef("LabelFont", a.labelFont);
    context.ExchangeColor("LineColor", a.lineColor, 0x000000);
    context.ExchangeLong("LineStyle", a.lineStyle, 1);
    context.ExchangeDouble("LineWidth", a.lineWidth, 1.0);
    if (!context.IsLoading())
        return;
    // Without a format object in the stream, one is made by parsing the label format text read
    // above.
    if (!a.format) {
        a.format = CreateChild<CVornFormat>(this);
        a.format->SetFormatString(a.labelFormat);
    }
    // A stream may leave the font out or share one between contours: each contour gets a font of
    // its own, the control's font when the stream has none.
    a.labelFont = OwnFont(a.labelFont ? a.labelFont->GetDescription() : BaseFont());
}

void Contour::SetLevel(double level, bool notify) {
    // The contour's own level is in the list too: assigning it again changes nothing.
    if (level == attributes_.level)
        return;
    // The check runs with or without `notify`; a contour detached from its model has no list to
    // check.
    if (contourData_ && contourData_->LevelListContains(level))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgDuplicateContourLevel);
    // Stored before the call, because OnContourLevelSet reads the new level back from the contour.
    attributes_.level = level;
    if (notify && contourData_)
        contourData_->OnContourLevelSet(*this);
    Changed(true);
}

void Contour::SetLineColor(uint32_t color) {
    SetLong(attributes_.lineColor, color);
}

void Contour::SetLineStyle(int32_t style) {
    if (!IsLine3DStyle(style))
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueNotInEnumeration);
    SetLong(attributes_.lineStyle, style);
}

void Contour::SetLineWidth(double width) {
    SetDoubleInRange(attributes_.lineWidth, width, 0.0, 100.0);
}

void Contour::SetLabelFormat(const std::string& text) {
    if (text == attributes_.labelFormat)
        return;
    attributes_.labelFormat = text;
    // Parsed before the refresh, which formats the label with this object. Without a model the
    // label text stays as it was until MakeLabel next runs.
    attributes_.format->SetFormatString(text);
    if (contourData_)
        contourData_->RefreshLabel(*this);
    Changed(true);
}

void Contour::SetLabelColor(uint32_t color) {
    SetLong(attributes_.labelColor, color);
}

void Contour::SetLabelFont(const FontDescription& font) {
    // The font object is changed in place, so a pointer from GetLabelFont still names this
    // contour's font.
    attributes_.labelFont->SetDescription(font);
}

void Contour::ResetLabelFont() {
    SetLabelFont(BaseFont());
}

FontDescription Contour::BaseFont() const {
    return GetControl() ? GetControl()->GetControlFont() : FontDescription{};
}

Ref<CVornFont> Contour::OwnFont(const FontDescription& font) const {
    return CVornFont::Create(this, font);
}

void Contour::SetLabelVisible(bool visible) {
    SetLong(attributes_.labelVisible, visible ? 1 : 0);
}

void Contour::MakeLabel(int32_t position, int32_t digits) {
    attributes_.levelText = FixedText(attributes_.level);
    attributes_.labelText = attributes_.format->FormatValue(attributes_.level, digits);
    // Runs after the number is formatted, on the finished text: for position 12, each "%level"
    // left in it becomes "12".
    ReplaceAll(attributes_.labelText, kPositionField, std::to_string(position));
}

} // namespace vorn
