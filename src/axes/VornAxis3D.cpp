/*
 * Keeps an axis's scale, division settings, fonts and value pairs, and turns them into the
 * sequence of ticks, grid lines and labels that a painter receives. Setters of the 3D axis that
 * affect the scale end in Settle, which has the frame autoscale or calls Rescale; Rescale fits the
 * range, chooses the step and the number of decimals, and writes the range back to the scale. A
 * rebuild flag marks the sorted list of value pairs as stale until BuildPairList renews it.
 * WalkTicks brings that list up to date and then merges major, minor and pair positions in one
 * pass along the axis, reporting them to a sink.
 */
#include "axes/VornAxis3D.h"

#include "axes/OxilRealFormatter.h"
#include "core/ObjectExchangeContext.h"
#include "core/OwnerControl.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "scene/SceneContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorn {

VORN_IMPLEMENT_ABSTRACT_CLASS(CVornAxis, CVornGuiObject)
VORN_IMPLEMENT_CLASS(CVornAxis3D, CVornAxis)

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// The smallest positive normal double, not the most negative number. As the lower bound of the
// unit intervals it keeps out zero and negative values, by which Rescale would otherwise divide.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
// Working ends are kept inside this range, so that spans and steps stay finite.
constexpr double kWorkingLimit = 1e307;
constexpr int32_t kMaxDivisions = 100;
// Candidate division counts, in the order in which they are tried (later ones win ties).
constexpr int32_t kDivisionCandidates[] = {3, 2, 6, 4, 5};
// Ascending order matters: NiceRange takes the first multiplier whose range reaches the maximum,
// which is then the tightest.
constexpr double kNiceMultipliers[] = {1, 2, 3, 4, 5, 6, 8, 10, 20, 30, 40, 50};
// Digits with which the decimals of the working values are measured.
constexpr int32_t kMeasurePrecision = 13;

void ThrowNotInEnumeration() {
    platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgValueNotInEnumeration);
}

// A count derived from a floating-point quotient, truncated and held inside the 32-bit range
// (a NaN gives 0).
int32_t TruncatedCount(double quotient) {
    // Only a NaN differs from itself. It has to be caught here because clamping would let it
    // through to the integer conversion.
    if (!(quotient == quotient))
        return 0;
    const double truncated = std::trunc(quotient);
    return static_cast<int32_t>(
        std::clamp(truncated, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

// CVornAxis

CVornAxis::CVornAxis() : CVornGuiObject(kColorCount) {
    // The parts are created at once because the methods below use them without testing for null.
    caption_ = CreateChild<CVornDrawObj>(this);
    caption_->SetTextImage("");
    format_ = CreateChild<CVornFormat>(this);
    scale_ = CreateChild<CVornScale>(this);
    valuePairs_ = MakeArray<CVornEnum, CVornEnumArrayEditor>(this);
}

// Starts from a fresh scale of 0 to 10 and a fresh format. The two option words are changed bit by
// bit: the listed bits are forced on or off and the others stay as they were.
void CVornAxis::InitNew() {
    CVornGuiObject::InitNew();
    scale_ = CreateChild<CVornScale>(this);
    scale_->StoreRange(0.0, 10.0);
    scale_->SetContinuous(true);
    format_ = CreateChild<CVornFormat>(this);
    tickOptions_ = (tickOptions_ | kTickMajorTicks | kTickMinorTicks | kTickMajorGrid |
                    kTickPairTicks | kTickPairLabels | kTickModeAuto) &
                   ~(kTickMinorGrid | kTickPairGrid | kTickModeCount | kTickModeUnits);
    options_ = (options_ | kOptionPairsByValue | kOptionAutoScale) & ~kOptionPairLabelsShowValue;
    MarkForRebuild();
}

void CVornAxis::CopyFrom(const CVornObject& source, CVornObject* previousPeer, CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornAxis*>(&source);
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornAxis*>(previousPeer);
    // Hands CopyRef the matching part of the previous peer, or null when there is no previous peer
    // or it is not an axis.
    auto peer = [previous](auto member) { return previous ? (previous->*member).Get() : nullptr; };
    CopyRef(other->caption_, caption_, peer(&CVornAxis::caption_), cloneMap);
    CopyRef(other->format_, format_, peer(&CVornAxis::format_), cloneMap);
    CopyRef(other->scale_, scale_, peer(&CVornAxis::scale_), cloneMap);
    tickOptions_ = other->tickOptions_;
    majorUnitsBase_ = other->majorUnitsBase_;
    CopyRef(other->valuePairs_, valuePairs_, peer(&CVornAxis::valuePairs_), cloneMap);
    needsRebuild_ = 1;
    orientation_ = other->orientation_;
    labelWidth_ = other->labelWidth_;
    CopyRef(other->radial_, radial_, peer(&CVornAxis::radial_), cloneMap);
    major_ = other->major_;
    minor_ = other->minor_;
    CopyRef(other->font_, font_, peer(&CVornAxis::font_), cloneMap);
    // A cloned collection's editor cannot reach this axis through the clone map while the axis
    // itself is being copied; a shared collection keeps its owner.
    if (valuePairs_ && valuePairs_ != other->valuePairs_ && valuePairs_->GetEditor())
        valuePairs_->GetEditor()->SetOwner(this);
    // Has to come last: it fills in parts that the source did not have and links the pairs of the
    // collection just copied.
    AttachParts();
}

void CVornAxis::DoPropExchange(CObjectExchangeContext& context) {
    CVornGuiObject::DoPropExchange(context);
    context.ExchangeLong("Orientation", orientation_, kAxisX);
    context.ExchangeULong("tickopts", tickOptions_, kDefaultTickOptions);
    context.ExchangeDouble("base", majorUnitsBase_, 0.0);
    context.ExchangeLong("LabelWidth", labelWidth_, 0);
    context.ExchangeDouble("major", major_, 0.0);
    context.ExchangeDouble("minor", minor_, 0.0);
    context.ExchangeObjectRef("Scale", scale_);
    context.ExchangeObjectRef("Format", format_);
    context.ExchangeObjectRef("Enum", valuePairs_);
    context.ExchangeObjectRef("Radial", radial_);
    // Streams of every version carry the caption, so that its text survives a save.
    context.ExchangeObjectRef("Caption", caption_);
    if (context.VersionAtLeast(kVersion11))
        context.ExchangeObjectRef("Font", font_);
    // A stream may leave out parts, so after loading the gaps are filled before anything uses
    // them, and the pair list counts as stale.
    if (context.IsLoading()) {
        needsRebuild_ = 1;
        AttachParts();
    }
}

// Can be called repeatedly: it creates only what is missing, so existing parts and their contents
// are kept. The collection must exist before its editor is looked at, and LinkPairs runs on each
// call because the pairs may have just been copied or loaded.
void CVornAxis::AttachParts() {
    if (!scale_)
        scale_ = CreateChild<CVornScale>(this);
    if (!format_)
        format_ = CreateChild<CVornFormat>(this);
    if (!caption_) {
        caption_ = CreateChild<CVornDrawObj>(this);
        caption_->SetTextImage("");
    }
    if (!valuePairs_)
        valuePairs_ = MakeArray<CVornEnum, CVornEnumArrayEditor>(this);
    if (!valuePairs_->GetEditor()) {
        Ref<CVornEnumArrayEditor> editor = CreateChild<CVornEnumArrayEditor>(this);
        editor->SetOwner(this);
        valuePairs_->SetEditor(std::move(editor));
    }
    valuePairs_->LinkPairs();
}

void CVornAxis::SetMinimum(double value) {
    // The maximum moves up by kMinimumSpan, counted from its old place, before the new minimum
    // goes into the scale.
    if (scale_->GetMaximum() - value < kMinimumSpan)
        scale_->StoreRange(scale_->GetMinimum(), scale_->GetMaximum() + kMinimumSpan);
    scale_->SetMinimum(value);
    // Needed even when autoscale is already off, because SetAutoScale also settles the axis.
    SetAutoScale(false);
}

void CVornAxis::SetMaximum(double value) {
    if (value - scale_->GetMinimum() < kMinimumSpan)
        scale_->StoreRange(scale_->GetMinimum() - kMinimumSpan, scale_->GetMaximum());
    scale_->SetMaximum(value);
    SetAutoScale(false);
}

// Accepts the ends in either order and opens up an empty range: (5, 2) becomes 2 to 5, and (7, 7)
// becomes 6 to 8.
void CVornAxis::SetMinMax(double minimum, double maximum) {
    if (maximum < minimum)
        std::swap(minimum, maximum);
    if (minimum == maximum) {
        minimum -= 1.0;
        maximum += 1.0;
    }
    scale_->SetMinMax(minimum, maximum);
    SetAutoScale(false);
}

// Unlike SetMinMax this leaves the autoscale flag alone and does not settle the axis. An empty or
// reversed range keeps its minimum and gets a span of 1, so (5, 3) becomes 5 to 6. An unchanged
// range returns early without a change notice.
void CVornAxis::SetRange(double minimum, double maximum) {
    if (!(minimum < maximum))
        maximum = minimum + 1.0;
    if (minimum == scale_->GetMinimum() && maximum == scale_->GetMaximum())
        return;
    scale_->StoreRange(minimum, maximum);
    Changed(true);
}

void CVornAxis::SetAutoScale(bool on) {
    if (SetFlag(options_, on, kOptionAutoScale))
        MarkForRebuild();
    // Stands outside the test on purpose of its callers: the range setters rely on a settle even
    // when the flag did not change.
    Settle();
}

// Switching autoscale on settles the axis with a fitted range. Putting the old setting back
// settles it again, and if that setting was off, the second pass keeps the fitted range and only
// chooses divisions for it.
void CVornAxis::AutoScaleNow() {
    const bool autoScale = GetAutoScale();
    SetAutoScale(true);
    SetAutoScale(autoScale);
}

void CVornAxis::SetLog(bool on) {
    scale_->SetLog(on);
    Settle();
}

void CVornAxis::SetFormatString(const std::string& text) {
    if (text == format_->GetFormatString())
        return;
    format_->SetFormatString(text);
    MarkForRebuild();
    Changed(true);
}

std::string CVornAxis::GetCaption() const {
    const CVornTextImage* text = caption_->GetTextImage();
    return text ? text->GetText() : std::string();
}

void CVornAxis::SetCaption(const std::string& text) {
    // Existing text is changed in place, so the image object stays the same; a new one is made
    // only when there is none.
    if (CVornTextImage* image = caption_->GetTextImage())
        image->SetText(text);
    else
        caption_->SetTextImage(text);
}

// Returns whether the option really changed, and only a real change makes the pair list stale.
bool CVornAxis::SetTickOption(uint32_t mask, bool on) {
    if (!SetFlag(tickOptions_, on, mask))
        return false;
    MarkForRebuild();
    return true;
}

// Three separate bits stand for one mode. If several are set, automatic wins over units and units
// over count; if none is set, the mode is automatic.
CVornAxis::DivisionMode CVornAxis::GetDivisionMode() const {
    if (HasTickOption(kTickModeAuto))
        return kDivisionsAuto;
    if (HasTickOption(kTickModeUnits))
        return kDivisionsUnits;
    if (HasTickOption(kTickModeCount))
        return kDivisionsCount;
    return kDivisionsAuto;
}

// Clears the three mode bits together, so that exactly one is set afterwards. The axis is not
// rescaled here: the result tells the caller whether it has to call Settle.
bool CVornAxis::SetDivisionMode(DivisionMode mode) {
    if (mode == GetDivisionMode())
        return false;
    uint32_t bits = tickOptions_ & ~(kTickModeAuto | kTickModeCount | kTickModeUnits);
    if (mode == kDivisionsAuto)
        bits |= kTickModeAuto;
    else if (mode == kDivisionsCount)
        bits |= kTickModeCount;
    else
        bits |= kTickModeUnits;
    tickOptions_ = bits;
    MarkForRebuild();
    Changed(true);
    return true;
}

void CVornAxis::SetMajorUnitsBase(double base) {
    // The switch of mode stands on a line of its own so that it happens even when the base is
    // unchanged; either change then settles the axis once.
    const bool modeChanged = SetDivisionMode(kDivisionsUnits);
    if (SetDouble(majorUnitsBase_, base) || modeChanged)
        Settle();
}

// The three label types are kept in two bits: one says whether pairs have labels, the other
// whether these show the value instead of the name.
int32_t CVornAxis::GetLabelType() const {
    if (!HasTickOption(kTickPairLabels))
        return vornVPLabelNone;
    return HasOption(kOptionPairLabelsShowValue) ? vornVPLabelValue : vornVPLabelName;
}

void CVornAxis::SetLabelType(int32_t type) {
    // The number is checked before any bit changes, so a bad value leaves the axis as it was.
    if (type < vornVPLabelNone || type > vornVPLabelValue)
        ThrowNotInEnumeration();
    if (type == GetLabelType())
        return;
    SetFlag(tickOptions_, type != vornVPLabelNone, kTickPairLabels);
    SetFlag(options_, type == vornVPLabelValue, kOptionPairLabelsShowValue);
    MarkForRebuild();
}

void CVornAxis::SetLocation(int32_t location) {
    if (location < vornVPLocationValue || location > vornVPLocationIndex)
        ThrowNotInEnumeration();
    if (location == GetLocation())
        return;
    SetFlag(options_, location == vornVPLocationValue, kOptionPairsByValue);
    MarkForRebuild();
}

// Takes the scale's own change mark over into needsRebuild_, so a range changed directly on the
// scale is noticed too. The axis's flag is not cleared here; BuildPairList does that once its list
// is complete.
bool CVornAxis::TakeRebuildRequest() {
    if (scale_->TakeRangeChanged())
        needsRebuild_ = 1;
    return needsRebuild_ != 0;
}

// CVornAxis3D

CVornAxis3D::CVornAxis3D() {
    EnsureFonts();
}

CVornAxis3D::~CVornAxis3D() {
    // Removes the axis from the frame's watchers, which would otherwise keep a link into a
    // destroyed object.
    SetFrame(nullptr);
}

SceneContext* CVornAxis3D::GetFrame() const {
    return dynamic_cast<SceneContext*>(frameLink_.object);
}

void CVornAxis3D::SetFrame(SceneContext* frame) {
    CVornControlObject* object = frame ? &frame->GetSceneObject() : nullptr;
    // Setting the same frame again must not register the link a second time. A change of frame
    // removes the old registration before adding the new one.
    if (frameLink_.object == object)
        return;
    if (frameLink_.object)
        frameLink_.object->RemoveWatcher(frameLink_);
    if (object)
        object->AddWatcher(frameLink_);
}

void CVornAxis3D::InitNew() {
    CVornAxis::InitNew();
    // Called directly because Settle does nothing for an axis without a frame.
    Rescale();
}

void CVornAxis3D::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                           CloneMap* cloneMap) {
    CVornAxis::CopyFrom(source, previousPeer, cloneMap);
    const auto* other = dynamic_cast<const CVornAxis3D*>(&source);
    if (!other)
        return;
    const auto* previous = dynamic_cast<const CVornAxis3D*>(previousPeer);
    auto peer = [previous](auto member) { return previous ? (previous->*member).Get() : nullptr; };
    // The computed range, precision and step are copied as they are, without a new Rescale.
    workingMinimum_ = other->workingMinimum_;
    workingMaximum_ = other->workingMaximum_;
    workingPrecision_ = other->workingPrecision_;
    majorStep_ = other->majorStep_;
    axisType_ = other->axisType_;
    CopyRef(other->captionFont_, captionFont_, peer(&CVornAxis3D::captionFont_), cloneMap);
    CopyRef(other->labelFont_, labelFont_, peer(&CVornAxis3D::labelFont_), cloneMap);
    labelFormat_ = other->labelFormat_;
    labelPrecision_ = other->labelPrecision_;
    majorDivisions_ = other->majorDivisions_;
    majorUnitsInterval_ = other->majorUnitsInterval_;
    minorDivisions_ = other->minorDivisions_;
    minorUnitsInterval_ = other->minorUnitsInterval_;
    captionNormal_ = other->captionNormal_;
    captionOpposite_ = other->captionOpposite_;
    labelNormal_ = other->labelNormal_;
    labelOpposite_ = other->labelOpposite_;
    ticksNormal_ = other->ticksNormal_;
    ticksOpposite_ = other->ticksOpposite_;
    ticksInside_ = other->ticksInside_;
    ticksOutside_ = other->ticksOutside_;
    // Comes after both fonts and the two-dimensional font have been copied, since it compares the
    // slots with one another.
    EnsureFonts();
    // The list refers to the source's pairs; it is rebuilt from this axis's own.
    pairList_.clear();
    MarkForRebuild();
}

void CVornAxis3D::DoPropExchange(CObjectExchangeContext& context) {
    // The base part goes first and, when loading, has already supplied the scale that Rescale
    // needs at the end. The defaults below fit together for a range of 0 to 10: five divisions
    // give an interval of 2, and three minor divisions of that give 0.666.... A label precision of
    // -1 asks for automatic decimals.
    CVornAxis::DoPropExchange(context);
    context.ExchangeLong("AxisType", axisType_, 0);
    context.ExchangeObjectRef("CaptionFont", captionFont_);
    context.ExchangeObjectRef("LabelFont", labelFont_);
    context.ExchangeLong("LabelFormat", labelFormat_, kDefaultLabelFormat);
    context.ExchangeLong("LabelPrecision", labelPrecision_, -1);
    context.ExchangeLong("MajorDivisions", majorDivisions_, 5);
    context.ExchangeDouble("MajorUnitsInterval", majorUnitsInterval_, 2.0);
    context.ExchangeLong("MinorDivisions", minorDivisions_, 3);
    context.ExchangeDouble("MinorUnitsInterval", minorUnitsInterval_, 0.6666666666666666);
    context.ExchangeBool("TitleNormal", captionNormal_, true);
    context.ExchangeBool("TitleOpposite", captionOpposite_, false);
    context.ExchangeBool("LabelNormal", labelNormal_, true);
    context.ExchangeBool("LabelOpposite", labelOpposite_, false);
    context.ExchangeBool("TicksNormal", ticksNormal_, true);
    context.ExchangeBool("TicksOpposite", ticksOpposite_, true);
    context.ExchangeBool("TicksInside", ticksInside_, true);
    context.ExchangeBool("TicksOutside", ticksOutside_, false);
    // Written for readers of the family; their values mean nothing and are read past.
    double dataMinimum = workingMinimum_;
    double dataMaximum = workingMaximum_;
    context.ExchangeDouble("DataMin", dataMinimum, 0.0);
    context.ExchangeDouble("DataMax", dataMaximum, 0.0);
    if (context.IsLoading()) {
        EnsureFonts();
        Rescale();
    }
}

// Falls back in steps: the two-dimensional font, then the font of the control, then a default
// description when there is no control.
FontDescription CVornAxis3D::BaseFont() const {
    if (const CVornFont* font = GetTwoDimensionalFont())
        return font->GetDescription();
    return GetControl() ? GetControl()->GetControlFont() : FontDescription{};
}

// A stream may also share one font between the slots; each slot gets a font of its own then, so
// that setting one font never changes another.
void CVornAxis3D::EnsureFonts() {
    if (!captionFont_ || captionFont_ == GetTwoDimensionalFont())
        captionFont_ =
            CVornFont::Create(this, captionFont_ ? captionFont_->GetDescription() : BaseFont());
    // Tested after the caption font is settled. If both slots share one font that is not the
    // two-dimensional one, the caption keeps it and the labels get a copy.
    if (!labelFont_ || labelFont_ == GetTwoDimensionalFont() || labelFont_ == captionFont_)
        labelFont_ =
            CVornFont::Create(this, labelFont_ ? labelFont_->GetDescription() : BaseFont());
}

void CVornAxis3D::ResetFonts() {
    // Read once before either slot is set, so both fonts start from the same description.
    const FontDescription font = BaseFont();
    SetCaptionFont(font);
    SetLabelFont(font);
}

// Without a frame nothing is recalculated. Otherwise the frame gets the first chance to autoscale,
// and the axis rescales itself only if that did not cover it.
void CVornAxis3D::Settle() {
    SceneContext* frame = GetFrame();
    if (!frame)
        return;
    const bool autoScaled = frame->AutoScaleAxes();
    // Autoscaling rescales only the first axis of each direction.
    if (!autoScaled || frame->GetSceneAxis(frame->GetSceneAxisDirection(*this)) != this)
        Rescale();
}

void CVornAxis3D::SetMajorDivisions(int32_t count) {
    const bool modeChanged = SetDivisionMode(kDivisionsCount);
    if (SetLongInRange(majorDivisions_, count, 1, kMaxDivisions, platform::kMsgValueOutOfRange) ||
        modeChanged)
        Settle();
}

void CVornAxis3D::SetMinorDivisions(int32_t count) {
    // Only units mode has to be left, because there the interval rules. Automatic mode can stay:
    // it chooses the major count and leaves the minor count to the caller.
    const bool modeChanged =
        GetDivisionMode() == kDivisionsUnits && SetDivisionMode(kDivisionsCount);
    if (SetLongInRange(minorDivisions_, count, 1, kMaxDivisions, platform::kMsgValueOutOfRange) ||
        modeChanged)
        Settle();
}

void CVornAxis3D::SetAutoDivisions(bool on) {
    if (on == GetAutoDivisions())
        return;
    // Leaving automatic mode goes to count mode, which carries on with the major count chosen
    // last.
    SetDivisionMode(on ? kDivisionsAuto : kDivisionsCount);
    Settle();
}

void CVornAxis3D::SetMajorUnitsInterval(double interval) {
    const bool modeChanged = SetDivisionMode(kDivisionsUnits);
    if (SetDoubleInRange(majorUnitsInterval_, interval, kSmallestNormal, kLargest,
                         platform::kMsgValueOutOfRange) ||
        modeChanged)
        Settle();
}

void CVornAxis3D::SetMinorUnitsInterval(double interval) {
    const bool modeChanged = SetDivisionMode(kDivisionsUnits);
    if (SetDoubleInRange(minorUnitsInterval_, interval, kSmallestNormal, kLargest,
                         platform::kMsgValueOutOfRange) ||
        modeChanged)
        Settle();
}

// The order of the steps matters. The range is read and made valid, divisions are chosen, the step
// follows from them, and the decimals are measured from step and ends. Only then is the range
// stored back and the pair list, which depends on it, rebuilt.
void CVornAxis3D::Rescale() {
    CVornScale& scale = *GetScale();
    workingMinimum_ = std::clamp(scale.GetMinimum(), -kWorkingLimit, kWorkingLimit);
    workingMaximum_ = std::clamp(scale.GetMaximum(), -kWorkingLimit, kWorkingLimit);
    // Set before divisions are chosen because TooFine reads it. A value of -1 stays until
    // AutoPrecision replaces it.
    workingPrecision_ = labelPrecision_;
    const bool log = GetLog();
    if (log) {
        // A logarithm needs positive ends. With no positive part at all the range becomes 1 to
        // 100. With only the minimum at or below zero, it starts six decades under the decade end
        // above the maximum, but at 1 at most: a maximum of 5000 gives 10^(4-6) = 0.01, and 1e8
        // gives 1.
        if (workingMaximum_ <= 0.0) {
            workingMinimum_ = 1.0;
            workingMaximum_ = 100.0;
        } else if (workingMinimum_ <= 0.0) {
            workingMinimum_ =
                std::min(1.0, std::pow(10.0, std::ceil(std::log10(workingMaximum_)) - 6.0));
        }
    }
    if (GetAutoScale())
        AutoRange();
    else
        PickDivisions();
    if (GetDivisionMode() == kDivisionsUnits && !log) {
        // Here the interval rules and the counts are derived. A range of 0 to 10 with interval 3
        // gives a count of 3, and the rest from 9 to 10 is no full division. Log axes take the
        // other branch even in units mode.
        majorStep_ = majorUnitsInterval_;
        majorDivisions_ =
            TruncatedCount(std::floor((workingMaximum_ - workingMinimum_) / majorUnitsInterval_));
        minorDivisions_ = TruncatedCount(std::floor(majorStep_ / minorUnitsInterval_));
    } else {
        StepFromDivisions();
    }
    AutoPrecision();
    scale.StoreRange(workingMinimum_, workingMaximum_);
    MarkForRebuild();
    BuildPairList();
}

// Counts that Units mode left below 1 (a range shorter than one interval) count as 1 once the
// counts rule again, so that the step stays finite.
void CVornAxis3D::StepFromDivisions() {
    majorDivisions_ = std::max(majorDivisions_, 1);
    minorDivisions_ = std::max(minorDivisions_, 1);
    majorStep_ = (workingMaximum_ - workingMinimum_) / majorDivisions_;
    // The intervals are kept in line with the counts, so a later switch to units mode starts from
    // the spacing in use. For 0 to 10 with 5 and 3 divisions they become 2 and 0.666....
    majorUnitsInterval_ = majorStep_;
    minorUnitsInterval_ = majorStep_ / minorDivisions_;
}

// Finds a range of n equal steps that covers both ends. For 0.3 to 9.7 and n = 5, the raw step
// 1.88 gives base 1 and low 0; multiplier 1 reaches only 5, multiplier 2 reaches 10, so the result
// is 0 to 10. The ends must differ, as the logarithm of a zero span is not finite.
std::pair<double, double> CVornAxis3D::NiceRange(double minimum, double maximum, int32_t n) {
    const double base = std::pow(10.0, std::floor(std::log10(std::fabs(maximum - minimum) / n)));
    // Rounding down can cost almost one base, which is why multipliers above 10 exist. For 0.9 to
    // 20.8 and n = 2, low is 0, multiplier 10 reaches only 20, and 20 gives 0 to 40.
    const double low = std::floor(minimum / base) * base;
    for (const double multiplier : kNiceMultipliers) {
        const double high = low + n * base * multiplier;
        if (high >= maximum)
            return {low, high};
    }
    return {low, maximum};
}

// Works directly on the working ends through references. Empty ranges are widened first, so that
// NiceRange gets a span above zero: 0 becomes -1 to 1, and 50 becomes 45 to 55.
void CVornAxis3D::AutoRange() {
    double& minimum = workingMinimum_;
    double& maximum = workingMaximum_;
    if (minimum == maximum) {
        const double widening = minimum == 0.0 ? 1.0 : std::fabs(minimum) * 0.1;
        minimum -= widening;
        maximum += widening;
    }
    if (maximum - minimum < kMinimumSpan) {
        minimum -= kMinimumSpan;
        maximum += kMinimumSpan;
    }
    if (GetLog()) {
        // Log ranges grow to whole decades, so 3 to 450 becomes 1 to 1000. The division mode plays
        // no part.
        minimum = std::pow(10.0, std::floor(std::log10(minimum)));
        maximum = std::pow(10.0, std::ceil(std::log10(maximum)));
        return;
    }
    switch (GetDivisionMode()) {
    case kDivisionsAuto: {
        std::pair<double, double> best;
        double bestSpan = kLargest;
        bool found = false;
        for (const int32_t n : kDivisionCandidates) {
            const auto range = NiceRange(minimum, maximum, n);
            const double span = range.second - range.first;
            // The tightest range wins, and on equal spans the later candidate. For 0 to 10, the
            // counts 3, 6 and 4 need a range up to 12 while 2 and 5 end at 10, so 5 is kept. The
            // found flag makes sure that best is filled by the first candidate whatever its span.
            if (!found || span <= bestSpan) {
                found = true;
                bestSpan = span;
                best = range;
                majorDivisions_ = n;
            }
        }
        std::tie(minimum, maximum) = best;
        break;
    }
    case kDivisionsCount:
        std::tie(minimum, maximum) = NiceRange(minimum, maximum, std::max(majorDivisions_, 1));
        break;
    // The user's interval is fixed in this mode, so the range is not rounded to suit it.
    case kDivisionsUnits:
        break;
    }
}

// Used when the range is fixed: looks for the count whose step has the smallest fractional part.
// For a span of 10, both 2 and 5 divide evenly and the later one, 5, is taken; for 12 it is 4. If
// each candidate is too fine, the count stays 1.
void CVornAxis3D::PickDivisions() {
    if (GetDivisionMode() != kDivisionsAuto || GetLog())
        return;
    const double span = workingMaximum_ - workingMinimum_;
    majorDivisions_ = 1;
    double best = kLargest;
    for (const int32_t n : kDivisionCandidates) {
        if (TooFine(n, span))
            continue;
        const double quotient = span / n;
        const double fraction = quotient - std::floor(quotient);
        // The small allowance lets fractions that differ only by rounding count as a tie, which
        // goes to the later candidate.
        if (fraction <= best * (1.0 + 1e-15)) {
            best = fraction;
            majorDivisions_ = n;
        }
    }
}

// Compares the size of the step with a label precision set by the user. With 0 decimals a step of
// 0.25 has exponent -0.6 and is refused; with 1 decimal it passes. Steps of 1 or more always pass,
// as does automatic precision, which adapts to the step.
bool CVornAxis3D::TooFine(int32_t n, double span) const {
    if (n == 1 || workingPrecision_ == -1)
        return false;
    const double exponent = std::log10(span / n);
    if (exponent >= 0.0)
        return false;
    return workingPrecision_ <= std::fabs(exponent);
}

void CVornAxis3D::AutoPrecision() {
    if (workingPrecision_ != -1)
        return;
    if (GetLog()) {
        // The lowest decade needs the most decimals: a minimum of 0.05 lies in the decade of 0.01
        // and gives 2. A minimum of 1 or more gives 0.
        const double decimals = -std::floor(std::log10(workingMinimum_));
        workingPrecision_ = decimals > 0.0 ? TruncatedCount(decimals) : 0;
        return;
    }
    // Set for the measurement only, because DecimalsOf formats with workingPrecision_. The next
    // statement measures all three values before it overwrites this one.
    workingPrecision_ = kMeasurePrecision;
    workingPrecision_ = std::max(
        {DecimalsOf(majorStep_), DecimalsOf(workingMinimum_), DecimalsOf(workingMaximum_)});
}

// Only the fixed style (108) is defined for the real-number formatter; the other label formats
// that a stream may carry measure the same way.
int32_t CVornAxis3D::DecimalsOf(double value) const {
    return DecimalsOfText(OxilRealFormatter(workingPrecision_).Format(value));
}

// Counts the decimals worth showing, with at most three significant ones behind the leading zeros.
// "0.0250000000000" has one leading zero and two significant digits, giving 3; "0.3333333333333"
// also gives 3.
int32_t CVornAxis3D::DecimalsOfText(std::string_view text) {
    const size_t point = text.find('.');
    if (point == std::string_view::npos)
        return 0;
    int32_t leadingZeros = 0;
    int32_t significant = 0;
    int32_t zeroRun = 0;
    bool seenNonZero = false;
    for (const char c : text.substr(point + 1)) {
        if (c == '0') {
            // Three zeros in a row after a nonzero digit end the count, so the rounding tail in
            // "1.1000000000001" is ignored and the result is 1.
            if (!seenNonZero)
                ++leadingZeros;
            else if (++zeroRun == 3)
                break;
        } else if (c >= '1' && c <= '9') {
            seenNonZero = true;
            // Zeros between two nonzero digits are counted only once the second digit turns up: in
            // "0.105" the 5 adds two, making 3.
            significant += zeroRun + 1;
            zeroRun = 0;
        } else {
            // Stops at the exponent, whose digits are not decimals.
            break;
        }
    }
    return significant == 0 ? 0 : leadingZeros + std::min(significant, 3);
}

void CVornAxis3D::ForgetPair(const CVornEnumElt& pair) {
    // Compared by address, so another pair with the same name or value stays listed.
    std::erase_if(pairList_, [&pair](const ListedPair& listed) { return listed.pair == &pair; });
    CVornAxis::ForgetPair(pair);
}

void CVornAxis3D::BuildPairList() {
    // Cheap to call when nothing has changed, which is why WalkTicks and the axis models can call
    // it each time.
    if (!TakeRebuildRequest())
        return;
    pairList_.clear();
    const double minimum = GetMinimum();
    const double maximum = GetMaximum();
    const bool byValue = GetLocation() == vornVPLocationValue;
    const CVornEnum& pairs = *GetValuePairs();
    for (int32_t i = 0; i < pairs.GetCount(); ++i) {
        CVornEnumElt* pair = pairs.GetPair(i);
        if (!pair)
            continue;
        // By value, a pair without a numeric value stands at the minimum. By index, the first pair
        // stands at 1, so a range of 0 to 3 lists the first three of five pairs.
        const double position = byValue ? pair->ValueAsDouble().value_or(minimum) : i + 1.0;
        // Written as a negated test so that a NaN position is left out as well. Pairs exactly on
        // an end are listed.
        if (!(position >= minimum && position <= maximum))
            continue;
        // Before the first listed pair with a greater position: equal positions keep their
        // collection order. By index the positions grow, so this appends.
        const auto before = std::upper_bound(
            pairList_.begin(), pairList_.end(), position,
            [](double p, const ListedPair& listed) { return p < listed.position; });
        pairList_.insert(before, ListedPair{Ref<CVornEnumElt>(pair), position});
    }
    // Cleared last, once the list matches the current pairs and range.
    ClearRebuildRequest();
}

// One walk along the axis: the state of the walk and the emissions at major, minor and
// value-pair positions.
class CVornAxis3D::TickWalk {
public:
    TickWalk(CVornAxis3D& axis, TickWalkSink& sink, bool skipOriginLabel)
        : axis_(axis), sink_(sink), skipOriginLabel_(skipOriginLabel), pairs_(axis.GetPairList()),
          minimum_(axis.GetMinimum()), maximum_(axis.GetMaximum()), step_(axis.GetMajorStep()),
          log_(axis.GetLog()), units_(axis.GetDivisionMode() == kDivisionsUnits && !log_),
          minorStep_(units_ ? axis.GetMinorUnitsInterval()
                            : step_ / std::max(axis.GetMinorDivisions(), 1)),
          byValue_(axis.GetLocation() == vornVPLocationValue), labelType_(axis.GetLabelType()),
          majorGrid_(axis.GetMajorGrid()), minorGrid_(axis.GetMinorGrid()),
          pairGrid_(axis.GetGridLines()) {
        // In units mode, the first position at or above the minimum that is a whole number of
        // steps from the base: base 0, step 2 and minimum 5 give 0 - floor(-2.5) * 2 = 6. In the
        // other modes the majors start at the minimum itself.
        first_ = units_ ? axis.GetMajorUnitsBase() -
                              std::floor((axis.GetMajorUnitsBase() - minimum_) / step_) * step_
                        : minimum_;
    }

    bool Run();

private:
    enum class Candidate { kMinor, kMinorAndPair, kPair };

    // Whether the major walk has few enough positions to be walked.
    bool IsBounded() const;
    double MajorPositions() const;
    // Whether the minor positions fit in the walk too.
    bool MinorsFit() const;
    bool HasPair() const { return pairIndex_ < pairs_.size(); }
    // Where the current pair stands: its position by value, or the running index.
    double PairValue() const { return byValue_ ? pairs_[pairIndex_].position : pairNumber_; }
    void AdvancePair() {
        ++pairIndex_;
        pairNumber_ += 1.0;
    }
    void MajorPosition(double value);
    void MinorLoop(double value, double majorIndex, bool firstPass);
    void PairLabel(double position);
    void NumericLabel(double value);

    CVornAxis3D& axis_;
    TickWalkSink& sink_;
    const bool skipOriginLabel_;
    // A reference and not a copy, so the axis's pair list must not change during a walk.
    const std::vector<ListedPair>& pairs_;
    const double minimum_;
    const double maximum_;
    const double step_;
    const bool log_;
    const bool units_;
    // Members are initialised in the order of declaration, and this one is computed from step_ and
    // units_, so it has to stay below them.
    const double minorStep_;
    const bool byValue_;
    const int32_t labelType_;
    const bool majorGrid_;
    const bool minorGrid_;
    const bool pairGrid_;
    double first_ = 0.0;
    bool minorsShown_ = true;
    size_t pairIndex_ = 0;
    // The number of the current pair when pairs stand by index. It must advance together with
    // pairIndex_, which is what AdvancePair is for.
    double pairNumber_ = 1.0;
};

bool CVornAxis3D::TickWalk::IsBounded() const {
    // Infinite or NaN values would keep the loop in Run from reaching its end, so they are turned
    // down before anything is sent to the sink.
    if (!std::isfinite(minimum_) || !std::isfinite(maximum_) || !std::isfinite(step_) ||
        !std::isfinite(first_) || !(maximum_ >= minimum_) || step_ < 0.0)
        return false;
    if (log_) {
        if (minimum_ < kSmallestNormal)
            return false;
        return (std::log10(maximum_) - std::log10(minimum_) + 2.0) * 10.0 <= kMaxWalkPositions;
    }
    // A zero step is accepted only for a range of a single point, where the walk ends by reaching
    // the maximum.
    if (step_ == 0.0)
        return !units_ && maximum_ == minimum_;
    return MajorPositions() <= kMaxWalkPositions;
}

double CVornAxis3D::TickWalk::MajorPositions() const {
    // The extra positions leave room for partial steps and for the passes at the ends.
    return (maximum_ - first_) / step_ + 4.0;
}

// Log axes have eight minor positions a decade, which IsBounded counts in.
bool CVornAxis3D::TickWalk::MinorsFit() const {
    if (log_ || step_ == 0.0)
        return true;
    return minorStep_ > 0.0 &&
           MajorPositions() + (maximum_ - first_ + step_) / minorStep_ <= kMaxWalkPositions;
}

bool CVornAxis3D::TickWalk::Run() {
    if (!IsBounded())
        return false;
    // A minor walk too fine to step through is left out; the major walk and the pairs stay.
    minorsShown_ = MinorsFit();
    // The first whole number at or above the minimum, but at least 1, since pairs are numbered
    // from 1. A minimum of 2.5 gives 3, matching the first pair BuildPairList keeps by index; a
    // minimum of -4 gives 1.
    pairNumber_ = minimum_ == std::floor(minimum_) ? minimum_ : std::floor(minimum_) + 1.0;
    if (pairNumber_ <= 0.0)
        pairNumber_ = 1.0;
    // An index of -1 stands for the stretch between the minimum and the first major position. That
    // pass sends only minors and pairs.
    double majorIndex = first_ == minimum_ ? 0.0 : -1.0;
    double value = minimum_;
    bool firstPass = true;
    int endCount = 0;
    for (;;) {
        if (majorIndex >= 0.0)
            MajorPosition(value);
        MinorLoop(value, majorIndex, firstPass);
        firstPass = false;
        majorIndex += 1.0;
        // Each position is computed afresh from its index instead of being added up, so rounding
        // does not grow along the axis. On a log axis the next major is the next power of ten, so
        // a range from 3 goes on to 10.
        value = log_ ? std::pow(10.0, std::floor(std::log10(value)) + 1.0)
                     : majorIndex * step_ + first_;
        // Units mode ends past the maximum, so the maximum has a major only if a step lands on it:
        // 0 to 10 by 3 gives 0, 3, 6 and 9. Otherwise the first value to reach the maximum is
        // pulled onto it for one more pass, and the second ends the walk.
        if (units_) {
            if (value > maximum_)
                return true;
        } else if (value >= maximum_) {
            if (++endCount == 2)
                return true;
            value = maximum_;
        }
    }
}

void CVornAxis3D::TickWalk::MajorPosition(double value) {
    // Exact equality is meant here. A pair that differs in the last bit is handled by MinorLoop as
    // a position of its own.
    const bool atPair = HasPair() && PairValue() == value;
    sink_.Tick(TickWalkSink::Kind::kMajor, value);
    if (atPair)
        sink_.Tick(TickWalkSink::Kind::kValuePair, value);
    // Lines at the two ends are left out. If both grids are on, a single line is sent, as a major
    // one.
    if ((majorGrid_ || (atPair && pairGrid_)) && minimum_ < value && value < maximum_)
        sink_.GridLine(majorGrid_ ? TickWalkSink::Kind::kMajor : TickWalkSink::Kind::kValuePair,
                       value);
    if (atPair) {
        // Read before AdvancePair moves on, as the label comes from the current pair. The pair
        // replaces the numeric label, even when pair labels are off and nothing is written.
        // Further pairs at the same position are picked up by MinorLoop.
        PairLabel(value);
        AdvancePair();
    } else {
        NumericLabel(value);
    }
}

// Merges two ascending sequences, the minor positions and the listed pairs, from this major
// position up to the next. At each turn the smaller one is taken, or both at once when they are
// equal.
void CVornAxis3D::TickWalk::MinorLoop(double value, double majorIndex, bool firstPass) {
    const double decade = log_ ? std::pow(10.0, std::floor(std::log10(value))) : 0.0;
    const double nextMajor = log_ ? decade * 10.0 : (majorIndex + 1.0) * step_ + first_;
    // On the first pass the minors are counted from one step before the first major, so they line
    // up with it. With minimum 5, first major 6, step 2 and minor step 0.5, they start at 4.5,
    // which is skipped, then 5 and 5.5 are sent.
    const double origin = firstPass ? first_ - step_ : value;
    double count = log_ ? 2.0 : 1.0;
    // Without minor positions the next one lies beyond every pair and major position.
    constexpr double kNoMinor = std::numeric_limits<double>::infinity();
    double nextMinor = !minorsShown_ ? kNoMinor : log_ ? 2.0 * decade : origin + minorStep_;
    const auto advanceMinor = [&] {
        count += 1.0;
        nextMinor = !minorsShown_ ? kNoMinor : log_ ? count * decade : origin + count * minorStep_;
    };
    for (;;) {
        Candidate kind = Candidate::kMinor;
        double candidate = nextMinor;
        if (HasPair()) {
            const double pairValue = PairValue();
            if (pairValue == nextMinor)
                kind = Candidate::kMinorAndPair;
            else if (pairValue < nextMinor)
                kind = Candidate::kPair;
            if (kind != Candidate::kMinor)
                candidate = pairValue;
        }
        // The minor position is used up before the tests below, so the jump back to the loop start
        // always makes progress. The pair is advanced later because its label is still needed.
        if (kind != Candidate::kPair)
            advanceMinor();
        if (candidate < minimum_) {
            if (kind != Candidate::kMinor)
                AdvancePair();
            continue;
        }
        // A pair at or beyond the next major is not consumed: it stays current for MajorPosition
        // or the next call. Hidden minors are infinite and end the loop here once no pair is left.
        if (candidate >= nextMajor || candidate > maximum_)
            return;
        const bool minor = kind != Candidate::kPair;
        const bool pair = kind != Candidate::kMinor;
        if (candidate != minimum_ && candidate != maximum_) {
            if (minor && minorGrid_)
                sink_.GridLine(TickWalkSink::Kind::kMinor, candidate);
            if (pair && pairGrid_)
                sink_.GridLine(TickWalkSink::Kind::kValuePair, candidate);
        }
        if (minor)
            sink_.Tick(TickWalkSink::Kind::kMinor, candidate);
        if (pair) {
            sink_.Tick(TickWalkSink::Kind::kValuePair, candidate);
            PairLabel(candidate);
            AdvancePair();
        }
    }
}

void CVornAxis3D::TickWalk::PairLabel(double position) {
    switch (labelType_) {
    case vornVPLabelName:
        // Reads the pair at pairIndex_, so the caller must not have advanced it yet.
        sink_.Label(position, pairs_[pairIndex_].pair->GetName());
        break;
    case vornVPLabelValue:
        sink_.Label(position, axis_.GetFormat()->FormatValue(position, -1));
        break;
    default:
        break;
    }
}

void CVornAxis3D::TickWalk::NumericLabel(double value) {
    // On an inverted axis the origin corner is at the maximum. Only numeric labels are left out
    // there; a value pair at the same place keeps its label.
    const double origin = axis_.GetInverted() ? maximum_ : minimum_;
    if (skipOriginLabel_ && value == origin)
        return;
    // A position that should be 0 but carries the rounding of the steps added up reads 0.
    const bool atEnd = value == minimum_ || value == maximum_;
    // Three steps of 0.1 from -0.3 end at about 5.6e-17 instead of 0. That is below 0.1 * 1e-15,
    // so the label reads 0, while the position passed on stays unchanged. Real end values and log
    // axes are exempt.
    const bool roundedZero = !log_ && !atEnd && std::fabs(value) < step_ * 1e-15;
    sink_.Label(value, axis_.GetFormat()->FormatValue(roundedZero ? 0.0 : value, -1));
}

bool CVornAxis3D::WalkTicks(TickWalkSink& sink, bool skipOriginLabel) {
    // The walk reads the list and does not rebuild it, so it has to be brought up to date first. A
    // false result means that the range was refused and the sink received nothing.
    BuildPairList();
    return TickWalk(*this, sink, skipOriginLabel).Run();
}

} // namespace vorn
