#pragma once
// The contour model of one plot: the level settings (count, interval, anchor, level list,
// basis), the Contours collection with one Contour per level, the polylines traced on the plot's
// grid at every level, and a map from grid cells to the contour segments that cross them. Levels
// and lines are derived state, rebuilt lazily: the plot resets the model when its data or
// coordinate system change, and the contour drawing traces when IsTraced() is false.
#include "contours/Contour.h"
#include "contours/ContourCellTable.h"
#include "contours/Contours.h"
#include "core/VornGuiObject.h"
#include "data/Real64Vector.h"
#include "data/Vector3D.h"

#include <cstdint>
#include <vector>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class ContourSource;
class Plot3DData;

// The data coordinate that contour levels are measured on.
enum VornBases : int32_t { vornZ = 0, vornY = 1, vornX = 2, vornMagnitude = 3 };

// Which setting drives the levels.
enum ContourLevelMode : int32_t {
    kLevelModeCount = 0,    // `Levels` levels spread evenly over the data range
    kLevelModeInterval = 1, // levels `Interval` apart, as many as fit
    kLevelModeList = 2,     // exactly the levels of `LevelList`
};

// The level settings of a plot in their persisted order.
struct ContourDataAttributes {
    int32_t basis = vornMagnitude;
    int32_t levels = 5;
    double interval = 1.0;
    double anchor = 0.0;
    int32_t anchorEnabled = 0;
    Ref<Real64Vector> levelList;
    int32_t levelMode = kLevelModeCount;
};

class ContourData : public CVornGuiObject {
    VORN_DECLARE_CLASS(ContourData)
public:
    // Generated levels never exceed this count: an interval that is tiny against the data range
    // (or a huge level count) would otherwise make millions of contours.
    static constexpr int32_t kMaxGeneratedLevels = 10000;

    ContourData();
    ~ContourData() override;

    // A deep copy of the settings, contours, lines and cell map; the plot pointer stays.
    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    // "LevelsSet", the level settings, then "Contours".
    void DoPropExchange(CObjectExchangeContext& context) override;

    // The owning plot, as the source of the data set.
    ContourSource* GetPlot() const { return plot_; }
    void SetPlot(ContourSource* plot) { plot_ = plot; }

    // Level settings. Every change discards the traced lines and the generated levels and
    // notifies. `notify` false (internal callers) leaves the level mode alone.
    const ContourDataAttributes& Attributes() const { return attributes_; }
    int32_t GetBasis() const { return attributes_.basis; }
    // 0-3; else "Value not in enumeration." (8001).
    void SetBasis(int32_t basis, bool notify = true);
    int32_t GetLevels() const { return attributes_.levels; }
    // 1 or more; else "Value out of range." (8000). With notify the level mode becomes count.
    void SetLevels(int32_t levels, bool notify = true);
    double GetInterval() const { return attributes_.interval; }
    // Above 0; else 8000. With notify the level mode becomes interval.
    void SetInterval(double interval, bool notify = true);
    double GetAnchor() const { return attributes_.anchor; }
    // With notify also enables the anchor; without, only the value is stored.
    void SetAnchor(double anchor, bool notify = true);
    bool GetAnchorEnabled() const { return attributes_.anchorEnabled != 0; }
    void SetAnchorEnabled(bool enabled, bool notify = true);
    const std::vector<double>& GetLevelList() const { return attributes_.levelList->Values(); }
    // Two equal values raise 1529 "Can't have two contours with the same level". With notify
    // the level mode becomes list.
    void SetLevelList(const std::vector<double>& levels, bool notify = true);
    // The script forms: any accepted array (or a scalar) in, a vector of doubles out.
    void SetLevelList(const platform::Variant& levels, bool notify = true);
    platform::Variant GetLevelListVariant() const;
    int32_t GetLevelMode() const { return attributes_.levelMode; }
    // Chooses which setting makes the levels (ContourLevelMode); else 8001. Switching to the
    // list keeps the levels the current settings make, so that the list starts from them.
    void SetLevelMode(int32_t mode);
    bool LevelListContains(double level) const;

    Contours* GetContours() const { return contours_.Get(); }
    int32_t GetContourCount() const { return contours_->GetCount(); }
    Contour* GetContour(int32_t index) const { return contours_->GetContour(index); }

    bool LevelsValid() const { return levelsValid_ != 0; }
    bool IsTraced() const { return traced_; }

    // Makes the levels and the contours from the settings and the range of `data` (null: no
    // data) on the basis coordinate.
    void GenerateLevels(const Plot3DData* data, int32_t coordinateSystem);
    // GenerateLevels from the plot's data when the levels are not valid. Callers that hand the
    // contours to scripts or pages run it first.
    void EnsureLevels();
    // Significant digits below the leading one that labels print (cached).
    int32_t LevelDigits();

    // Traces every contour over the data set's grid, generating the levels first if needed.
    // False, with nothing traced, when there is not memory enough for the tracing.
    bool Trace(const Plot3DData& data, int32_t coordinateSystem);
    // Empties every contour's lines and the cell map; the next draw traces again. (The inherited
    // Invalidate, which redraws the object's bounds, is another thing.)
    void InvalidateTrace();
    // The plot's data or coordinate system changed: levels and lines are made again.
    void Reset();
    // After loading: the label texts (not stored) are made again and lines are traced anew;
    // stored valid levels are kept.
    void RebuildAfterLoad();
    // Chains segment A-B into contour `contour`'s lines and records it under `cell`.
    void AddSegment(const Vector3D& a, const Vector3D& b, int32_t contour, int64_t cell);
    // The segments of a cell, or null when none cross it.
    const ContourCell* FindCell(int64_t index) const { return cells_.Find(index); }
    // The cells that segments cross, in index order.
    const std::vector<ContourCell>& GetCells() const { return cells_.Cells(); }

    // A new contour at `level`, taking the attributes of the contour at the nearest level; an
    // existing level raises 1529. The level mode stays.
    void AddLevel(double level);
    // Removes the contour at `position` (from 1) and its level; the level mode becomes list.
    void RemoveLevel(int32_t position);
    // Remakes every contour's label.
    void RefreshLabels();
    void RefreshLabel(Contour& contour);
    // A contour's level was set by a script: it enters the level list at its position.
    void OnContourLevelSet(Contour& contour);

private:
    // The tracing of Trace, which may run out of memory part-way.
    void TraceLevels(const Plot3DData& data, int32_t coordinateSystem);
    // Discards lines and levels and notifies: the common end of every settings change.
    void SettingsChanged();
    // Contours and editor point back at this model; missing parts are made.
    void AttachParts();
    // Appends or removes contours at the end until there are `count`.
    void ResizeContours(int32_t count);
    // Removes the contour at `index` and cuts its link back to this model.
    void RemoveContour(int32_t index);
    // The range [lo, hi] of the basis coordinate of the plot's data; false without data.
    bool PlotDataRange(double& lo, double& hi) const;

    int32_t levelsValid_ = 0;
    ContourSource* plot_ = nullptr; // the owning plot; no reference
    bool traced_ = false;
    ContourDataAttributes attributes_;
    Ref<Contours> contours_;
    ContourCellTable cells_;
    int32_t labelDigits_ = 0;
    bool digitsValid_ = false;
};

} // namespace vorn
