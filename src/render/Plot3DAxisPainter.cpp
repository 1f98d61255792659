#include "render/Plot3DAxisPainter.h"

#include "core/OwnerControl.h"
#include "core/VornFont.h"
#include "drawing/DCDrawable.h"
#include "scene/GlAttribScope.h"

#include <GL/gl.h>

#include <cmath>

namespace vorn {

namespace {

double Length(const Vector3D& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The colour goes with the vertices (see OxilColor::ApplyGL).
void DrawSegment(const Vector3D& from, const Vector3D& to, const OxilColor& colour) {
    glBegin(GL_LINE_STRIP);
    colour.ApplyGL();
    glVertex3d(from.x, from.y, from.z);
    glVertex3d(to.x, to.y, to.z);
    glEnd();
}

} // namespace

LogicalFont SceneFont(const CVornFont* font, const OwnerControl* control) {
    const FontDescription description = font      ? font->GetDescription()
                                        : control ? control->GetControlFont()
                                                  : FontDescription{};
    return {description.name, description.size,      description.italic,
            description.bold, description.underline, description.strikethrough};
}

Plot3DAxisPainter::Plot3DAxisPainter(const Plot3DAxisModel& model, const Plot3DViewModel& view,
                                     Font3D* font)
    : model_(model), view_(view), font_(font), control_(model.Axis().GetControl()) {}

void Plot3DAxisPainter::Draw() {
    const GlAttribScope state(GL_ALL_ATTRIB_BITS);
    CVornAxis3D& axis = model_.Axis();
    if (font_) {
        const AxisTextPlacement& labels = model_.Labels();
        font_->SelectFont(SceneFont(axis.GetLabelFont(), control_));
        font_->SetOrientation(labels.alignment, labels.reading, labels.normal, labels.offset);
    }
    axis.WalkTicks(*this, model_.SkipOriginLabel());
    DrawCaption();
}

Vector3D Plot3DAxisPainter::ToUnitCube(const Vector3DConstrained& end, double value) const {
    const Point3D data = Plot3DAxisModel::AtValue(end, value);
    const Point3D plain = view_.ToUnitCube(data, false);
    const Point3D inverted = view_.ToUnitCube(data, true);
    switch (model_.Direction()) {
    case kAxisX:
        return {inverted.x, plain.y, plain.z};
    case kAxisY:
        return {plain.x, inverted.y, plain.z};
    case kAxisZ:
        return {plain.x, plain.y, inverted.z};
    }
    return {};
}

OxilColor Plot3DAxisPainter::AxisColor(int32_t index) const {
    const uint32_t oleColor = index == kMajorTickColor   ? model_.MajorTickColor()
                              : index == kMinorTickColor ? model_.MinorTickColor()
                                                         : model_.Axis().GetColor(index);
    return OxilColor(ResolveColor(control_, oleColor));
}

// Ticks stand at both edges of the plane, pointing out of it (outside) or into it (inside).
void Plot3DAxisPainter::Tick(Kind kind, double value) {
    const Vector3D p = ToUnitCube(model_.PointA(), value);
    const Vector3D q = ToUnitCube(model_.PointB(), value);
    const Vector3D along = p - q;
    const double span = Length(along);
    if (!(span > 0.0))
        return;
    const Vector3D outward = along / span;
    const bool inside = model_.HasTick(kind, TickSide::kInside);
    const bool outside = model_.HasTick(kind, TickSide::kOutside);
    if (!inside && !outside)
        return;
    // The colour is set only when something is drawn with it (see GridLine).
    const OxilColor colour = AxisColor(kind == Kind::kMinor ? kMinorTickColor : kMajorTickColor);
    const double length = kind == Kind::kMinor ? kMinorTickLength : kMajorTickLength;
    // Negative reaches point into the plane.
    const auto drawBoth = [&](double reach) {
        DrawSegment(p, p + outward * reach, colour);
        DrawSegment(q, q - outward * reach, colour);
    };
    if (inside)
        drawBoth(-length);
    if (outside)
        drawBoth(length);
}

void Plot3DAxisPainter::GridLine(Kind kind, double value) {
    const Vector3D a = ToUnitCube(model_.PointA(), value);
    const Vector3D b = ToUnitCube(model_.PointB(), value);
    if (kind != Kind::kMinor) {
        DrawSegment(a, b, AxisColor(kMajorGridColor));
        return;
    }
    // Mesa (22.3) restores the current colour of the enclosing scope wrongly when a nested scope
    // without the current bit pops, or when a colour was set but nothing drawn with it before
    // the nested scope was pushed: the nested scope keeps the current bit, and colours are set
    // only right before drawing.
    const GlAttribScope lineBits(GL_LINE_BIT | GL_CURRENT_BIT);
    SetGlLineStipple(1, kMinorGridStipple);
    DrawSegment(a, b, AxisColor(kMinorGridColor));
}

void Plot3DAxisPainter::Label(double value, const std::string& text) {
    if (!font_ || !model_.LabelsShown())
        return;
    font_->DrawText(text, ToUnitCube(model_.PointB(), value), AxisColor(kLabelColor));
}

// The caption keeps clear of the labels: its offset grows with their height.
void Plot3DAxisPainter::DrawCaption() {
    if (!font_ || !model_.CaptionShown())
        return;
    const AxisTextPlacement& caption = model_.Caption();
    const double distance = font_->TextHeight() + kCaptionGap;
    font_->SelectFont(SceneFont(model_.Axis().GetCaptionFont(), control_));
    font_->SetOrientation(caption.alignment, caption.reading, caption.normal,
                          caption.offset * distance);
    font_->DrawText(model_.Axis().GetCaption(), caption.anchor, AxisColor(kCaptionColor));
}

} // namespace vorn
