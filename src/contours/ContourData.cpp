/*
 * Works out the levels of a plot's contours and traces their lines, as two stages that are each
 * kept until something invalidates them. A change of settings drops both; the next EnsureLevels or
 * Trace generates levels by count, by interval or from the list, and Trace then walks the grid to
 * fill the contours' lines and the cell table. The collection, the level list and the contour
 * numbers in the cell table share one index, so code that adds or removes a level has to keep them
 * in step. Label digits depend on the spacing of the levels, so a level edit remakes all the
 * labels.
 */
#include "contours/ContourData.h"

#include "contours/ContourLineChainer.h"
#include "contours/ContourSource.h"
#include "contours/ContourTracer.h"
#include "core/ObjectExchangeContext.h"
#include "data/Plot3DData.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "platform/automation/Variant.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace vorn {

VORN_IMPLEMENT_CLASS(ContourData, CVornGuiObject)

namespace {

// The range levels are spread over when the plot has no data.
constexpr double kRangeWithoutData[2] = {0.0, 10.0};
constexpr int32_t kMaxLabelDigits = 15;

void ThrowIllegal(uint32_t messageId) {
    platform::ThrowErrorById(platform::kScodeIllegalCall, messageId);
}

// Takes the levels by value, because sorting must not disturb the caller's order, which decides
// the contour positions.
bool HasDuplicates(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// A level count computed from the data range: not finite or negative gives none, and it never
// exceeds the generated maximum.
int32_t FittingCount(double count) {
    // The negated test also catches NaN. The cap is applied while the count is still a double, so
    // the cast cannot overflow.
    if (!(count >= 0.0))
        return 0;
    return static_cast<int32_t>(std::min(count, double{ContourData::kMaxGeneratedLevels}));
}

// The smallest non-zero distance between two levels; |level| of a single one, 0 for none.
double SmallestSpacing(std::vector<double> levels) {
    if (levels.empty())
        return 0.0;
    if (levels.size() == 1)
        return std::fabs(levels.front());
    std::sort(levels.begin(), levels.end());
    double smallest = std::numeric_limits<double>::infinity();
    // Equal neighbours are skipped: 4, 1, 1 sorts to 1, 1, 4 and gives 3. If all levels are equal,
    // `smallest` stays infinite and the result is 0.
    for (size_t i = 1; i < levels.size(); ++i)
        if (const double gap = levels[i] - levels[i - 1]; gap != 0.0)
            smallest = std::min(smallest, gap);
    return std::isinf(smallest) ? 0.0 : smallest;
}

} // namespace

ContourData::ContourData() {
    AttachParts();
}

ContourData::~ContourData() {
    // The collection and its contours may outlive the model while scripts hold them.
    if (!contours_)
        return;
    // The editor and the contours are both detached, so that SetLevel on a surviving contour skips
    // the model instead of calling into freed memory.
    if (CVornArrayEditor* editor = contours_->GetEditor())
        editor->SetOwner(nullptr);
    for (int32_t i = 0; i < contours_->GetCount(); ++i)
        if (Contour* contour = contours_->GetContour(i))
            contour->SetContourData(nullptr);
}

// Runs after construction, copying and loading. It creates only the parts that are missing, so it
// can be repeated, and it points the contours here because Contour's own copy leaves the back
// pointer alone.
void ContourData::AttachParts() {
    if (!attributes_.levelList)
        attributes_.levelList = CreateChild<Real64Vector>(this);
    if (!contours_)
        contours_ = MakeArray<Contours, ContourArrayEditor>(this);
    if (!contours_->GetEditor())
        contours_->SetEditor(CreateChild<ContourArrayEditor>(this));
    // A cloned editor cannot reach this model through the clone map while the model itself is
    // being copied, and a loaded one may name no owner: it is pointed here again.
    contours_->GetEditor()->SetOwner(this);
    for (int32_t i = 0; i < contours_->GetCount(); ++i)
        if (Contour* contour = contours_->GetContour(i))
            contour->SetContourData(this);
}

void ContourData::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const ContourData*>(&source);
    if (!other)
        return;
    const auto* previous = dynamic_cast<const ContourData*>(previousPeer);
    // The contours and the level list belong to this model alone, so they are cloned even by a
    // copy that shares sub-objects: shared contours would point back at only one model.
    CloneMap ownMap;
    CloneMap* map = cloneMap ? cloneMap : &ownMap;
    // The flags travel with the levels, lines and cells they describe, so a copy of a traced model
    // need not be traced again.
    levelsValid_ = other->levelsValid_;
    traced_ = other->traced_;
    const ContourDataAttributes& from = other->attributes_;
    attributes_.basis = from.basis;
    attributes_.levels = from.levels;
    attributes_.interval = from.interval;
    attributes_.anchor = from.anchor;
    attributes_.anchorEnabled = from.anchorEnabled;
    CopyRef(from.levelList, attributes_.levelList,
            previous ? previous->attributes_.levelList.Get() : nullptr, map);
    attributes_.levelMode = from.levelMode;
    CopyRef(other->contours_, contours_, previous ? previous->contours_.Get() : nullptr, map);
    // The table names contours by index, not by pointer, so it holds for the cloned collection
    // too.
    cells_ = other->cells_;
    digitsValid_ = false;
    AttachParts();
}

void ContourData::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    ContourDataAttributes& a = attributes_;
    // Tells whether the stored contours already match the settings; when it is false, the next
    // EnsureLevels generates them.
    context.ExchangeBool("LevelsSet", levelsValid_, false);
    context.ExchangeLong("Basis", a.basis, vornMagnitude);
    context.ExchangeLong("Levels", a.levels, 5);
    context.ExchangeDouble("Interval", a.interval, 1.0);
    context.ExchangeDouble("Anchor", a.anchor, 0.0);
    context.ExchangeBool("AnchorEnabled", a.anchorEnabled, false);
    context.ExchangeObjectRef("UserDefinedLevelList", a.levelList);
    context.ExchangeLong("LevelMode", a.levelMode, kLevelModeCount);
    context.ExchangeObjectRef("Contours", contours_);
    if (!context.IsLoading())
        return;
    // The setters never store these; a stream that holds them is damaged.
    if (a.basis < vornZ || a.basis > vornMagnitude)
        throw ArchiveError(ArchiveError::kGeneric, "contour basis out of range");
    if (a.levelMode < kLevelModeCount || a.levelMode > kLevelModeList)
        throw ArchiveError(ArchiveError::kGeneric, "contour level mode out of range");
    // Neither lines nor cells are in the stream, so a loaded model starts untraced.
    cells_.Clear();
    traced_ = false;
    digitsValid_ = false;
    AttachParts();
}

// Drops both stages and computes nothing, so several settings can change in a row at the cost of
// one generation.
void ContourData::SettingsChanged() {
    InvalidateTrace();
    levelsValid_ = 0;
    Changed(true);
}

void ContourData::SetBasis(int32_t basis, bool notify) {
    if (basis < vornZ || basis > vornMagnitude)
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    if (basis == attributes_.basis)
        return;
    attributes_.basis = basis;
    SettingsChanged();
}

void ContourData::SetLevels(int32_t levels, bool notify) {
    // No upper limit is checked here; GenerateLevels caps the number it makes and leaves the
    // setting as it is.
    if (levels < 1)
        ThrowIllegal(platform::kMsgValueOutOfRange);
    if (levels == attributes_.levels)
        return;
    attributes_.levels = levels;
    // Without `notify` the mode stays, and a generation by interval or from the list then replaces
    // this count with its own.
    if (notify)
        attributes_.levelMode = kLevelModeCount;
    SettingsChanged();
}

void ContourData::SetInterval(double interval, bool notify) {
    // Written as a negation so that NaN is refused along with zero and below; GenerateLevels
    // divides by this value.
    if (!(interval > 0.0))
        ThrowIllegal(platform::kMsgValueOutOfRange);
    if (interval == attributes_.interval)
        return;
    attributes_.interval = interval;
    if (notify)
        attributes_.levelMode = kLevelModeInterval;
    SettingsChanged();
}

void ContourData::SetAnchor(double anchor, bool notify) {
    // The quiet form stores the number alone: the switch, the levels and the trace stay as they
    // are.
    if (!notify) {
        attributes_.anchor = anchor;
        return;
    }
    // The same anchor still counts as a change while anchoring is off, because setting it turns
    // anchoring on.
    if (anchor == attributes_.anchor && attributes_.anchorEnabled)
        return;
    attributes_.anchorEnabled = 1;
    attributes_.anchor = anchor;
    SettingsChanged();
}

void ContourData::SetAnchorEnabled(bool enabled, bool notify) {
    if (enabled == (attributes_.anchorEnabled != 0))
        return;
    attributes_.anchorEnabled = enabled ? 1 : 0;
    SettingsChanged();
}

void ContourData::SetLevelList(const std::vector<double>& levels, bool notify) {
    // Checked before anything is stored, so a refused list leaves the old levels in place.
    if (HasDuplicates(levels))
        ThrowIllegal(platform::kMsgDuplicateContourLevel);
    // Compared by position: 2, 1 after 1, 2 is a change, since the order decides which contour
    // gets which level.
    if (levels == attributes_.levelList->Values())
        return;
    attributes_.levelList->SetValues(levels);
    if (notify)
        attributes_.levelMode = kLevelModeList;
    SettingsChanged();
}

void ContourData::SetLevelList(const platform::Variant& levels, bool notify) {
    const Ref<Real64Vector> converted = MakeRef<Real64Vector>(levels);
    // Goes through the other overload, so converted levels meet the same duplicate test.
    SetLevelList(converted->Values(), notify);
}

void ContourData::SetLevelMode(int32_t mode) {
    if (mode < kLevelModeCount || mode > kLevelModeList)
        ThrowIllegal(platform::kMsgValueNotInEnumeration);
    if (mode == attributes_.levelMode)
        return;
    if (mode == kLevelModeList) {
        // The levels are brought up to date while the old mode is still set and then become the
        // list, so the switch keeps them. With the mode set first, GenerateLevels would read the
        // old list instead.
        EnsureLevels();
        std::vector<double> levels;
        for (int32_t i = 0; i < GetContourCount(); ++i)
            levels.push_back(GetContour(i)->GetLevel());
        attributes_.levelList->SetValues(levels);
    }
    attributes_.levelMode = mode;
    SettingsChanged();
}

platform::Variant ContourData::GetLevelListVariant() const {
    return attributes_.levelList->ToVariant();
}

bool ContourData::LevelListContains(double level) const {
    const std::vector<double>& list = GetLevelList();
    // Exact comparison: levels that differ only in the last bit are not duplicates.
    return std::find(list.begin(), list.end(), level) != list.end();
}

bool ContourData::PlotDataRange(double& lo, double& hi) const {
    // Without a plot or data, `lo` and `hi` are left untouched, so a caller can preset its
    // fallback range.
    const Plot3DData* data = plot_ ? plot_->GetData() : nullptr;
    return data &&
           ContourBasisRange(*data, plot_->GetCoordinateSystem(), attributes_.basis, lo, hi);
}

void ContourData::ResizeContours(int32_t count) {
    // Contours are added and dropped at the end, so those that stay keep their colours, styles and
    // fonts when the count changes.
    while (contours_->GetCount() < count) {
        Ref<Contour> contour = CreateChild<Contour>(this);
        contour->SetContourData(this);
        contours_->Append(contour);
    }
    while (contours_->GetCount() > count)
        RemoveContour(contours_->LastIndex());
}

void ContourData::RemoveContour(int32_t index) {
    // A script may still hold the contour: it no longer reaches this model.
    if (Contour* contour = contours_->GetContour(index))
        contour->SetContourData(nullptr);
    contours_->RemoveAt(index);
}

void ContourData::GenerateLevels(const Plot3DData* data, int32_t coordinateSystem) {
    const Contours::QuietScope quiet(*contours_);
    // The lines belong to the old levels, so they go even when the call ends early for want of
    // data.
    InvalidateTrace();
    ContourDataAttributes& a = attributes_;
    double lo = kRangeWithoutData[0];
    double hi = kRangeWithoutData[1];
    // A data set without a single finite value on the basis has no range: it counts as none.
    const bool hasData = data && ContourBasisRange(*data, coordinateSystem, a.basis, lo, hi);
    const bool anchored = a.anchorEnabled && std::isfinite(a.anchor);
    if (anchored) {
        // The range is widened to take in the anchor, so an anchor outside the data can still get
        // a level.
        lo = std::min(lo, a.anchor);
        hi = std::max(hi, a.anchor);
    }
    const bool spread = a.levelMode != kLevelModeList;
    // The early return does not set levelsValid_, so the next request tries again. List mode goes
    // on without data, since its levels do not depend on the range.
    if (spread && !hasData) {
        // The level count stays as set, so that levels appear once data arrive.
        ResizeContours(0);
        a.levelList->SetValues({});
        return;
    }
    int32_t count = 0;
    double step = 0.0;
    if (a.levelMode == kLevelModeCount) {
        count = std::clamp(a.levels, 0, kMaxGeneratedLevels);
        // A range of one value has room for one level: the step becomes 0 and the level is that
        // value.
        if (lo == hi)
            count = 1;
        // count + 1 gaps keep the levels off both ends: 0 to 10 with 4 levels gives step 2 and
        // levels 2, 4, 6, 8.
        step = (hi - lo) / (count + 1.0);
        if (anchored && step != 0.0) {
            // Shift lo so that one level lands on the anchor.
            const double r = std::fmod(a.anchor - lo, step);
            // A lone level is put on the anchor. With the same range and 4 levels, anchor 10 moves
            // lo to 2 for 4, 6, 8, 10, and anchor 0 moves it to -2 for 0, 2, 4, 6. Anchor 9 lies
            // less than a step below hi, so lo goes up to 1 for 3, 5, 7, 9; going down to -1 would
            // stop at 7.
            if (count == 1)
                lo = a.anchor - step;
            else if (hi == a.anchor)
                lo += step;
            else if (lo == a.anchor)
                lo = a.anchor - step;
            else if (step <= hi - a.anchor)
                lo = r == 0.0 ? lo : lo + r - step;
            else
                lo += r;
        }
    } else if (a.levelMode == kLevelModeInterval) {
        step = a.interval;
        if (lo == hi) {
            // The count below then comes to 1 and the level falls on the value: 5 with interval 2
            // gives lo 3 and level 5.
            lo -= step;
        } else if (!anchored) {
            // Centre the levels in the range.
            const double k = std::round((hi - lo) / step);
            // From 0 to 10 by 3, k is 3, rest is 1 and lo becomes -1, so the levels 2, 5, 8 end
            // two short of either side. By 4, k rounds up to 3 and rest is -2, so one step is
            // added back: lo is again -1 and the levels are 3, 7.
            double rest = hi - (k * step + lo);
            if (rest < 0.0)
                rest += step;
            lo += (rest - step) / 2.0;
        } else {
            // fmod gives the distance from lo to the first level in line with the anchor; one step
            // less puts lo before it. From 0 to 10 by 3 with anchor 5, lo is -1 and the levels are
            // 2, 5, 8.
            lo += std::fmod(a.anchor - lo, step) - step;
        }
        count = FittingCount(std::floor((hi - lo) / step));
        // Written back so that the level count tells what the interval produced.
        a.levels = count;
    } else {
        count = static_cast<int32_t>(a.levelList->Size());
        // This step places no level; it only becomes the interval stored below.
        step = (hi - lo) / (count + 1.0);
        a.levels = count;
    }
    ResizeContours(count);
    std::vector<double> levels =
        spread ? std::vector<double>(static_cast<size_t>(count)) : a.levelList->Values();
    for (int32_t i = 0; i < count; ++i) {
        if (spread)
            levels[static_cast<size_t>(i)] = lo + (i + 1) * step;
        // StoreLevel, because SetLevel would test each level against the list, which still holds
        // the old values when levels are spread.
        contours_->GetContour(i)->StoreLevel(levels[static_cast<size_t>(i)]);
    }
    // Generated levels go into the list too: SetLevel looks for duplicates there, and AddLevel for
    // the nearest level.
    if (spread)
        a.levelList->SetValues(std::move(levels));
    // A zero step, as from a range of one value, is stored as 1, so that a later switch to
    // interval mode does not divide by zero.
    a.interval = step != 0.0 ? step : 1.0;
    if (count != 0)
        RefreshLabels();
    levelsValid_ = 1;
}

void ContourData::EnsureLevels() {
    if (levelsValid_)
        return;
    // Without a plot the data is null, and GenerateLevels then does not use the coordinate system.
    GenerateLevels(plot_ ? plot_->GetData() : nullptr, plot_ ? plot_->GetCoordinateSystem() : 0);
}

int32_t ContourData::LevelDigits() {
    if (digitsValid_)
        return labelDigits_;
    double spacing = 0.0;
    switch (attributes_.levelMode) {
    case kLevelModeCount: {
        double lo = kRangeWithoutData[0];
        double hi = kRangeWithoutData[1];
        // Without a plot or its data the preset range of 0 to 10 stays in force.
        PlotDataRange(lo, hi);
        spacing = (hi - lo) / (attributes_.levels + 1.0);
        break;
    }
    case kLevelModeInterval:
        spacing = attributes_.interval;
        break;
    default: {
        // Listed levels need not be evenly spaced, so the closest pair that differs decides the
        // digits.
        std::vector<double> levels;
        for (int32_t i = 0; i < contours_->GetCount(); ++i)
            levels.push_back(contours_->GetContour(i)->GetLevel());
        spacing = SmallestSpacing(std::move(levels));
        break;
    }
    }
    labelDigits_ = 0;
    // Zero has no logarithm, so levels without a spacing get 0 digits.
    if (spacing > 0.0) {
        // One place finer than the leading digit of the spacing: 0.25 gives 2, 2 gives 1 and 50
        // gives 0. A spacing of 200 gives -1, which is clamped to 0.
        const double digits = std::trunc(1.0 - std::floor(std::log10(spacing)));
        labelDigits_ = static_cast<int32_t>(std::clamp(digits, 0.0, double{kMaxLabelDigits}));
    }
    digitsValid_ = true;
    return labelDigits_;
}

void ContourData::RefreshLabels() {
    // The cached digits are dropped first, as the levels may have moved closer together or further
    // apart. All the labels then share one digit count.
    digitsValid_ = false;
    const int32_t digits = LevelDigits();
    for (int32_t i = 0; i < contours_->GetCount(); ++i)
        if (Contour* contour = contours_->GetContour(i))
            contour->MakeLabel(i + 1, digits);
}

void ContourData::RefreshLabel(Contour& contour) {
    const int32_t index = contours_->IndexOf(&contour);
    // A new label format leaves the spacing alone, so the cached digits serve and the other labels
    // need no refresh.
    if (index >= 0)
        contour.MakeLabel(index + 1, LevelDigits());
}

bool ContourData::Trace(const Plot3DData& data, int32_t coordinateSystem) {
    if (!levelsValid_)
        GenerateLevels(&data, coordinateSystem);
    // Valid levels skip the generation and its clearing, and the chainers work on the lines they
    // find, so a repeated trace has to empty them here.
    InvalidateTrace();
    try {
        TraceLevels(data, coordinateSystem);
    } catch (const std::bad_alloc&) {
        // A grid the tracer's arrays (about 50 bytes a node) do not fit beside.
        InvalidateTrace();
        // No half-traced lines or cells remain and traced_ is false, while the levels stay as
        // generated.
        return false;
    }
    traced_ = true;
    return true;
}

void ContourData::TraceLevels(const Plot3DData& data, int32_t coordinateSystem) {
    const int32_t count = contours_->GetCount();
    std::vector<double> levels(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        levels[static_cast<size_t>(k)] = contours_->GetContour(k)->GetLevel();
    const ContourTracer tracer(data, coordinateSystem, attributes_.basis);
    const int rows = tracer.Rows();
    const int cols = tracer.Cols();
    // One chainer for each contour, in the same order, works directly on that contour's lines, so
    // the collection must not change while they are in use.
    std::vector<ContourLineChainer> chainers;
    chainers.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        chainers.emplace_back(contours_->GetContour(k)->Lines());
    // A cell lies between a node and its neighbours in the next row and column, so the last row
    // and the last column start no cell.
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < cols; ++j) {
            if (!tracer.CellValid(i, j))
                continue;
            // Widened before multiplying, so a large grid cannot overflow int. The factor is the
            // number of node columns: with 4 of them, cell (1, 2) is 6. Going row by row also
            // hands the cells to the table already sorted.
            const int64_t cell = static_cast<int64_t>(i) * cols + j;
            for (int32_t k = 0; k < count; ++k) {
                const double level = levels[static_cast<size_t>(k)];
                if (!tracer.MayCross(i, j, level))
                    continue;
                const CellSegments segments = tracer.Segments(i, j, level);
                for (int n = 0; n < segments.count; ++n) {
                    const auto [a, b] =
                        chainers[static_cast<size_t>(k)].Add(segments.a[n], segments.b[n]);
                    cells_.Add(cell, ContourSegment{a, b, k});
                }
            }
        }
    }
    // Left until the last cell is done, since a line can grow until then.
    for (ContourLineChainer& chainer : chainers)
        chainer.Compact();
}

// Lines, cells and flag are cleared together, as they describe one trace; the contours, their
// levels and their labels are kept.
void ContourData::InvalidateTrace() {
    for (int32_t i = 0; i < contours_->GetCount(); ++i)
        if (Contour* contour = contours_->GetContour(i))
            contour->Lines().clear();
    cells_.Clear();
    traced_ = false;
}

// Drops the same two stages as SettingsChanged, but does not call Changed.
void ContourData::Reset() {
    InvalidateTrace();
    levelsValid_ = 0;
}

void ContourData::RebuildAfterLoad() {
    // The label and level texts are not persisted, so they are made again here from the loaded
    // levels, without generating new ones.
    InvalidateTrace();
    if (contours_->GetCount() != 0)
        RefreshLabels();
}

void ContourData::AddSegment(const Vector3D& a, const Vector3D& b, int32_t contour, int64_t cell) {
    Contour* target = contours_->GetContour(contour);
    if (!target)
        return;
    // A short-lived chainer takes up the contour's existing lines, so segments added one at a time
    // can still join into polylines.
    ContourLineChainer chainer(target->Lines());
    const auto [shared, other] = chainer.Add(a, b);
    chainer.Compact();
    cells_.Add(cell, ContourSegment{shared, other, contour});
}

void ContourData::AddLevel(double level) {
    // Has to come before the copy below: CopyAttributesFrom also copies lines, and the new contour
    // would start with those of its neighbour.
    InvalidateTrace();
    const std::vector<double>& list = GetLevelList();
    int32_t nearest = -1;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == level)
            ThrowIllegal(platform::kMsgDuplicateContourLevel);
        // Strictly less, so a tie goes to the earlier contour: 2 added to 1, 3 takes the look of
        // level 1.
        if (const double distance = std::fabs(list[i] - level); distance < nearestDistance) {
            nearestDistance = distance;
            nearest = static_cast<int32_t>(i);
        }
    }
    Ref<Contour> contour = CreateChild<Contour>(this);
    if (const Contour* model = contours_->GetContour(nearest))
        contour->CopyAttributesFrom(*model);
    contour->SetContourData(this);
    // Set after the copy, which brought the neighbour's level along.
    contour->StoreLevel(level);
    // The contour and its level both go to the end, whatever the value, so equal indexes still
    // belong together.
    contours_->Append(contour);
    std::vector<double> values = list;
    values.push_back(level);
    attributes_.levelList->SetValues(std::move(values));
    ++attributes_.levels;
    if (attributes_.levels != 0)
        RefreshLabels();
}

void ContourData::RemoveLevel(int32_t position) {
    // Positions count from 1, as in the labels; one outside the collection is ignored.
    const int32_t index = position - 1;
    if (attributes_.levels < 1 || index < 0 || index >= contours_->GetCount())
        return;
    // A later generation by count or interval could bring the removed level back; list mode
    // prevents that.
    attributes_.levelMode = kLevelModeList;
    std::vector<double> values = GetLevelList();
    if (static_cast<size_t>(index) < values.size())
        values.erase(values.begin() + index);
    attributes_.levelList->SetValues(std::move(values));
    --attributes_.levels;
    // The other contours' lines still fit their levels, so the trace is kept. Removing position 2
    // of 3 moves the third contour to index 1, and its label then shows position 2.
    RemoveContour(index);
    // The removed contour's segments go; those of the contours after it follow their new
    // positions.
    cells_.RemoveContour(index);
    if (attributes_.levels != 0)
        RefreshLabels();
}

void ContourData::OnContourLevelSet(Contour& contour) {
    const int32_t index = contours_->IndexOf(&contour);
    if (index < 0)
        return;
    std::vector<double> values = GetLevelList();
    if (static_cast<size_t>(index) < values.size()) {
        // Only the entry at this contour's index changes, so the list need not be in ascending
        // order afterwards.
        values[static_cast<size_t>(index)] = contour.GetLevel();
        attributes_.levelList->SetValues(std::move(values));
    }
    // Generation in the other modes would overwrite the level just set.
    attributes_.levelMode = kLevelModeList;
    // One moved level can change the smallest spacing, and with it the digits of all the labels.
    RefreshLabels();
    InvalidateTrace();
}

} // namespace vorn
