#pragma once
// One contour level of a plot: its level, the look of its line and label, the label text made
// from the level, and the polylines traced at that level. The plot's ContourData creates and
// numbers its contours; the contour drawing reads their attributes, label texts and lines.
#include "core/VornFont.h"
#include "core/VornGuiObject.h"
#include "data/Vector3D.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vorn {

class CVornFormat;
class ContourData;

// One traced polyline in data coordinates. Segments are chained onto either end while tracing,
// hence a deque. A line whose first and last points are equal is closed.
struct ContourLine {
    std::deque<Vector3D> points;

    bool IsClosed() const;
};

// The per-contour settings in their persisted order, with the two texts made from the level.
struct ContourAttributes {
    std::string labelText; // the formatted label; made by ContourData, not persisted
    std::string levelText; // the level printed with "%lf"; not persisted
    Ref<CVornFormat> format;
    double level = 0.0;
    std::string labelFormat;
    int32_t labelVisible = 1;
    uint32_t labelColor = 0x000000;
    Ref<CVornFont> labelFont; // the contour's own font, never shared and never null
    uint32_t lineColor = 0x000000;
    int32_t lineStyle = 1; // Vorn3DLineStyles: 1 solid, 4 dash, 5 dot, 6 dash-dot
    double lineWidth = 1.0;
};

class Contour : public CVornGuiObject {
    VORN_DECLARE_CLASS(Contour)
public:
    // The label font starts as the control's font (the default font without a control).
    Contour();

    // Copies the attributes (with a format and a label font of its own) and the lines; the owning
    // model stays. Through a clone map the label font is the source font's clone, so that a
    // script's font object follows the copy.
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;

    const ContourAttributes& Attributes() const { return attributes_; }
    double GetLevel() const { return attributes_.level; }
    // A level already in the model's level list raises 1529 "Can't have two contours with the
    // same level". With `notify` the list takes the level at this contour's position, the level
    // mode becomes the list mode, the labels are refreshed and the traced lines discarded.
    void SetLevel(double level, bool notify = true);
    uint32_t GetLineColor() const { return attributes_.lineColor; }
    void SetLineColor(uint32_t color);
    int32_t GetLineStyle() const { return attributes_.lineStyle; }
    // 1, 4, 5 or 6; else "Value not in enumeration." (8001).
    void SetLineStyle(int32_t style);
    double GetLineWidth() const { return attributes_.lineWidth; }
    // 0-100 points; else "Value out of range." (8000).
    void SetLineWidth(double width);
    const std::string& GetLabelFormat() const { return attributes_.labelFormat; }
    // Parses the format and rebuilds the label text.
    void SetLabelFormat(const std::string& text);
    uint32_t GetLabelColor() const { return attributes_.labelColor; }
    void SetLabelColor(uint32_t color);
    CVornFont* GetLabelFont() const { return attributes_.labelFont.Get(); }
    // The label font takes the description; a size that is not positive and finite raises
    // "Value out of range." (8000) and keeps the font.
    void SetLabelFont(const FontDescription& font);
    // The control's font changed: the label font becomes the control's font.
    void ResetLabelFont();
    bool GetLabelVisible() const { return attributes_.labelVisible != 0; }
    void SetLabelVisible(bool visible);
    const std::string& GetLabelText() const { return attributes_.labelText; }
    const std::string& GetLevelText() const { return attributes_.levelText; }
    const std::vector<ContourLine>& GetLines() const { return lines_; }

    // The model side, used by ContourData.
    ContourData* GetContourData() const { return contourData_; }
    void SetContourData(ContourData* contourData) { contourData_ = contourData; }
    // The attributes (with a format and a label font of its own) and lines of `other`, not its
    // name or wrapper.
    void CopyAttributesFrom(const Contour& other) { CopyAttributes(other, nullptr, nullptr); }
    // Stores the level without any check or notification.
    void StoreLevel(double level) { attributes_.level = level; }
    // Makes the level text and the label text; "%level" in the label becomes `position`.
    void MakeLabel(int32_t position, int32_t digits);
    std::vector<ContourLine>& Lines() { return lines_; }

private:
    // As CopyAttributesFrom; with a clone map the label font is cloned through it.
    void CopyAttributes(const Contour& other, const Contour* previous, CloneMap* cloneMap);
    // The font that new and reset label fonts describe.
    FontDescription BaseFont() const;
    // A new font of this contour's control describing `font`.
    Ref<CVornFont> OwnFont(const FontDescription& font) const;

    ContourAttributes attributes_;
    std::vector<ContourLine> lines_;
    ContourData* contourData_ = nullptr; // the model that holds this contour; no reference
};

} // namespace vorn
