#pragma once
// The graph's axes. `CVornAxis` holds what the control family's axes share: the scale with its
// range and flags, the label format, the tick options and division mode, the value pairs with
// their collection-wide settings, and the caption. `CVornAxis3D` adds the divisions, the label
// precision, fonts and placement flags of a 3D axis, and the derived state that rescaling
// computes: the working range, the major step, the label precision in use and the list of value
// pairs in range, which the tick walk turns into tick, grid-line and label positions.
#include "axes/VornEnum.h"
#include "axes/VornFormat.h"
#include "axes/VornRadial.h"
#include "axes/VornScale.h"
#include "core/VornFont.h"
#include "core/VornGuiObject.h"
#include "drawing/VornDrawObj.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class SceneContext;

enum AxisDirection : int32_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

// Colour table of an axis.
enum AxisColor : int32_t {
    kMajorTickColor = 0,
    kMinorTickColor = 1,
    kLabelColor = 2,
    kMajorGridColor = 3,
    kMinorGridColor = 4,
    kCaptionColor = 5,
};

enum VornValuePairLabels : int32_t {
    vornVPLabelNone = 0,
    vornVPLabelName = 1,
    vornVPLabelValue = 2,
};

enum VornValuePairLocations : int32_t {
    vornVPLocationValue = 0,
    vornVPLocationIndex = 1,
};

class CVornAxis : public CVornGuiObject {
    VORN_DECLARE_CLASS(CVornAxis)
public:
    // Bits of the axis's options word (besides Visible, 0x2).
    enum Option : uint32_t {
        kOptionPairLabelsShowValue = 0x100,
        kOptionPairsByValue = 0x200,
        kOptionAutoScale = 0x400,
    };
    // Bits of the tick options.
    enum TickOption : uint32_t {
        kTickMajorTicks = 0x4,
        kTickMinorTicks = 0x8,
        kTickModeAuto = 0x10,
        kTickMajorGrid = 0x20,
        kTickMinorGrid = 0x40,
        kTickPairTicks = 0x80,
        kTickPairGrid = 0x100,
        kTickPairLabels = 0x200,
        kTickModeCount = 0x400,
        kTickModeUnits = 0x800,
    };
    enum DivisionMode : int32_t { kDivisionsAuto = 0, kDivisionsCount = 1, kDivisionsUnits = 2 };

    static constexpr int32_t kColorCount = 6;
    static constexpr uint32_t kDefaultTickOptions = 0x1E;
    // The smallest span kept between the ends when one end is set.
    static constexpr double kMinimumSpan = 6e-309;

    CVornAxis();

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    void DoPropExchange(CObjectExchangeContext& context) override;
    // New default scale and format, the tick and value-pair settings of a new graph axis, and
    // AutoScale on.
    void InitNew() override;

    // Recomputes the working range, the divisions, the step, the label precision and the list of
    // value pairs.
    virtual void Rescale() = 0;
    // Runs after every setter that can change ticks: the owning frame autoscales, and this axis
    // rescales unless the autoscaling already did.
    virtual void Settle() = 0;

    // The direction (X, Y or Z). It is kept in the "Orientation" field, whose other use is the
    // two-dimensional family's orientation bits.
    AxisDirection GetDirection() const { return static_cast<AxisDirection>(orientation_); }
    void SetDirection(AxisDirection direction) { orientation_ = direction; }

    CVornScale* GetScale() const { return scale_.Get(); }
    CVornFormat* GetFormat() const { return format_.Get(); }
    CVornEnum* GetValuePairs() const { return valuePairs_.Get(); }
    CVornDrawObj* GetCaptionObject() const { return caption_.Get(); }
    CVornRadial* GetRadial() const { return radial_.Get(); }

    double GetMinimum() const { return scale_->GetMinimum(); }
    double GetMaximum() const { return scale_->GetMaximum(); }
    // Sets one end (moving the other when they would cross) and turns AutoScale off.
    void SetMinimum(double value);
    void SetMaximum(double value);
    // Sets both ends (swapped when reversed, widened by 1 each way when equal) and turns
    // AutoScale off.
    void SetMinMax(double minimum, double maximum);
    // Stores both ends directly, the maximum raised to minimum + 1 unless it lies above the
    // minimum, and notifies a change; AutoScale and the ticks are left alone until the next
    // rescale. For code that places an axis by hand (sample data, tests).
    void SetRange(double minimum, double maximum);
    bool GetAutoScale() const { return HasOption(kOptionAutoScale); }
    void SetAutoScale(bool on);
    // Rescales from the data once, leaving AutoScale as it was.
    void AutoScaleNow();
    bool GetLog() const { return scale_->GetLog(); }
    void SetLog(bool on);
    bool GetInverted() const { return scale_->GetInverted(); }
    // Only the drawing reads it: no rescaling.
    void SetInverted(bool on) { scale_->SetInverted(on); }
    bool GetVisible() const { return HasOption(kOptionVisible); }
    void SetVisible(bool on) { SetOption(kOptionVisible, on); }

    std::string GetFormatString() const { return format_->GetFormatString(); }
    void SetFormatString(const std::string& text);
    std::string GetCaption() const;
    void SetCaption(const std::string& text);

    uint32_t GetTickOptions() const { return tickOptions_; }
    bool GetMajorTicks() const { return HasTickOption(kTickMajorTicks); }
    void SetMajorTicks(bool on) { SetTickOption(kTickMajorTicks, on); }
    bool GetMinorTicks() const { return HasTickOption(kTickMinorTicks); }
    void SetMinorTicks(bool on) { SetTickOption(kTickMinorTicks, on); }
    bool GetMajorGrid() const { return HasTickOption(kTickMajorGrid); }
    void SetMajorGrid(bool on) { SetTickOption(kTickMajorGrid, on); }
    bool GetMinorGrid() const { return HasTickOption(kTickMinorGrid); }
    void SetMinorGrid(bool on) { SetTickOption(kTickMinorGrid, on); }

    DivisionMode GetDivisionMode() const;
    // Switches the mode bits; returns whether the mode changed (which marks for rebuild and
    // notifies).
    bool SetDivisionMode(DivisionMode mode);
    double GetMajorUnitsBase() const { return majorUnitsBase_; }
    // Switches to Units mode.
    void SetMajorUnitsBase(double base);

    // The value-pair settings of the collection (VornValuePairs), kept in the option words.
    int32_t GetLabelType() const;
    // 0 None, 1 Name, 2 Value; else "Value not in enumeration." (8001).
    void SetLabelType(int32_t type);
    int32_t GetLocation() const { return HasOption(kOptionPairsByValue) ? 0 : 1; }
    // 0 Value, 1 Index; else 8001.
    void SetLocation(int32_t location);
    bool GetValuePairMajorTicks() const { return HasTickOption(kTickPairTicks); }
    void SetValuePairMajorTicks(bool on) { SetTickOption(kTickPairTicks, on); }
    bool GetGridLines() const { return HasTickOption(kTickPairGrid); }
    void SetGridLines(bool on) { SetTickOption(kTickPairGrid, on); }

    // Something that affects the ticks or the value-pair list changed.
    void MarkForRebuild() { needsRebuild_ = 1; }
    // `pair` is leaving the collection: the axis lets go of it at once, so that nothing but the
    // collection and the wrappers holds it when it is removed.
    virtual void ForgetPair(const CVornEnumElt& pair) { MarkForRebuild(); }
    bool NeedsRebuild() const { return needsRebuild_ != 0; }

protected:
    bool HasTickOption(uint32_t mask) const { return (tickOptions_ & mask) != 0; }
    // SetFlag on the tick options; a change marks for rebuild.
    bool SetTickOption(uint32_t mask, bool on);
    // Takes the scale's range-changed bit into the rebuild flag and returns the flag.
    bool TakeRebuildRequest();
    void ClearRebuildRequest() { needsRebuild_ = 0; }
    // The axis's own font of the two-dimensional family ("Font"), or none.
    CVornFont* GetTwoDimensionalFont() const { return font_.Get(); }

private:
    // Makes sure that every sub-object exists and that the value pairs know this axis.
    void AttachParts();

    Ref<CVornDrawObj> caption_;
    Ref<CVornFormat> format_;
    Ref<CVornScale> scale_;
    uint32_t tickOptions_ = kDefaultTickOptions;
    double majorUnitsBase_ = 0.0;
    Ref<CVornEnum> valuePairs_;
    int32_t needsRebuild_ = 1;
    int32_t orientation_ = kAxisX;
    // Kept for the two-dimensional family only.
    int32_t labelWidth_ = 0;
    Ref<CVornRadial> radial_;
    double major_ = 0.0;
    double minor_ = 0.0;
    Ref<CVornFont> font_;
};

// Receives what one tick walk along an axis produces, in walk order. Ticks and labels come at
// every position; which of them are drawn is the placement's decision. Grid lines come only where
// the axis asks for them.
class TickWalkSink {
public:
    enum class Kind { kMajor, kMinor, kValuePair };

    virtual ~TickWalkSink() = default;
    virtual void Tick(Kind kind, double value) = 0;
    // Major and value-pair grid lines are solid, minor ones stippled.
    virtual void GridLine(Kind kind, double value) = 0;
    virtual void Label(double value, const std::string& text) = 0;
};

class CVornAxis3D : public CVornAxis {
    VORN_DECLARE_CLASS(CVornAxis3D)
public:
    // One value pair in range and where it stands.
    struct ListedPair {
        Ref<CVornEnumElt> pair;
        double position;
    };

    static constexpr int32_t kDefaultLabelFormat = 108;
    // A walk that would visit more positions than this leaves out its minor positions, and is
    // refused (nothing is drawn) when its major positions alone are too many, so that a tiny
    // step on a wide range cannot stall the drawing.
    static constexpr double kMaxWalkPositions = 100000.0;

    // Caption and label fonts start as the control's font.
    CVornAxis3D();
    ~CVornAxis3D() override;

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    // Rescales after loading.
    void DoPropExchange(CObjectExchangeContext& context) override;
    void InitNew() override;
    void Rescale() override;
    void Settle() override;
    void ForgetPair(const CVornEnumElt& pair) override;

    // The graph frame that owns the axis (cleared when the frame goes away).
    SceneContext* GetFrame() const;
    void SetFrame(SceneContext* frame);

    int32_t GetMajorDivisions() const { return majorDivisions_; }
    // Switches to Count mode (which stays when the value is refused); 1 ... 100, else
    // "Value out of range." (8000).
    void SetMajorDivisions(int32_t count);
    int32_t GetMinorDivisions() const { return minorDivisions_; }
    // Leaves Units mode for Count; 1 ... 100, else 8000.
    void SetMinorDivisions(int32_t count);
    bool GetAutoDivisions() const { return GetDivisionMode() == kDivisionsAuto; }
    // On: Auto mode; off: Count mode.
    void SetAutoDivisions(bool on);
    double GetMajorUnitsInterval() const { return majorUnitsInterval_; }
    // Switches to Units mode; positive and finite, else 8000.
    void SetMajorUnitsInterval(double interval);
    double GetMinorUnitsInterval() const { return minorUnitsInterval_; }
    void SetMinorUnitsInterval(double interval);

    bool GetCaptionNormal() const { return captionNormal_ != 0; }
    void SetCaptionNormal(bool on) { SetLong(captionNormal_, on ? 1 : 0); }
    bool GetCaptionOpposite() const { return captionOpposite_ != 0; }
    void SetCaptionOpposite(bool on) { SetLong(captionOpposite_, on ? 1 : 0); }
    bool GetLabelNormal() const { return labelNormal_ != 0; }
    void SetLabelNormal(bool on) { SetLong(labelNormal_, on ? 1 : 0); }
    bool GetLabelOpposite() const { return labelOpposite_ != 0; }
    void SetLabelOpposite(bool on) { SetLong(labelOpposite_, on ? 1 : 0); }
    bool GetTicksNormal() const { return ticksNormal_ != 0; }
    void SetTicksNormal(bool on) { SetLong(ticksNormal_, on ? 1 : 0); }
    bool GetTicksOpposite() const { return ticksOpposite_ != 0; }
    void SetTicksOpposite(bool on) { SetLong(ticksOpposite_, on ? 1 : 0); }
    bool GetTicksInside() const { return ticksInside_ != 0; }
    void SetTicksInside(bool on) { SetLong(ticksInside_, on ? 1 : 0); }
    bool GetTicksOutside() const { return ticksOutside_ != 0; }
    void SetTicksOutside(bool on) { SetLong(ticksOutside_, on ? 1 : 0); }

    // Caption and label fonts: two fonts of the axis's own, never null. Setting one takes the
    // description into it, so that whoever shows the font keeps seeing the axis's font.
    CVornFont* GetCaptionFont() const { return captionFont_.Get(); }
    void SetCaptionFont(const FontDescription& font) { captionFont_->SetDescription(font); }
    CVornFont* GetLabelFont() const { return labelFont_.Get(); }
    void SetLabelFont(const FontDescription& font) { labelFont_->SetDescription(font); }
    // The control's font changed: both fonts follow the axis's own two-dimensional font when it
    // has one, else the control's font.
    void ResetFonts();

    int32_t GetAxisType() const { return axisType_; }
    int32_t GetLabelFormat() const { return labelFormat_; }
    int32_t GetLabelPrecision() const { return labelPrecision_; }

    double GetWorkingMinimum() const { return workingMinimum_; }
    double GetWorkingMaximum() const { return workingMaximum_; }
    int32_t GetWorkingPrecision() const { return workingPrecision_; }
    double GetMajorStep() const { return majorStep_; }
    const std::vector<ListedPair>& GetPairList() const { return pairList_; }

    // Lists the value pairs in range, in drawing order, when the axis is marked for rebuild or
    // the range changed.
    void BuildPairList();
    // Walks the ticks from the minimum to the maximum. `skipOriginLabel` leaves out the numeric
    // label at the end nearest the origin corner (the minimum, or the maximum when inverted).
    // Returns false, emitting nothing, for a range or step that does not allow a walk.
    bool WalkTicks(TickWalkSink& sink, bool skipOriginLabel);

    // The rounded range for n divisions that covers [minimum, maximum].
    static std::pair<double, double> NiceRange(double minimum, double maximum, int32_t n);
    // How many label decimals the digits after the first point of `text` call for.
    static int32_t DecimalsOfText(std::string_view text);
    // DecimalsOfText of the value printed with the working precision.
    int32_t DecimalsOf(double value) const;
    // A step of span / n needs more decimals than the working precision gives.
    bool TooFine(int32_t n, double span) const;

private:
    class TickWalk;

    // The font that new and reset fonts describe: the two-dimensional font's, else the control's.
    FontDescription BaseFont() const;
    // Gives a font that a stream or a copy left out the base font.
    void EnsureFonts();
    void AutoRange();
    void PickDivisions();
    void AutoPrecision();
    void StepFromDivisions();

    ObjectWatcher frameLink_;
    double workingMinimum_ = 0.0;
    double workingMaximum_ = 10.0;
    int32_t workingPrecision_ = -1;
    double majorStep_ = 2.0;
    int32_t axisType_ = 0;
    Ref<CVornFont> captionFont_;
    Ref<CVornFont> labelFont_;
    int32_t labelFormat_ = kDefaultLabelFormat;
    int32_t labelPrecision_ = -1;
    int32_t majorDivisions_ = 5;
    double majorUnitsInterval_ = 2.0;
    int32_t minorDivisions_ = 3;
    double minorUnitsInterval_ = 0.6666666666666666;
    int32_t captionNormal_ = 1;
    int32_t captionOpposite_ = 0;
    int32_t labelNormal_ = 1;
    int32_t labelOpposite_ = 0;
    int32_t ticksNormal_ = 1;
    int32_t ticksOpposite_ = 1;
    int32_t ticksInside_ = 1;
    int32_t ticksOutside_ = 0;
    std::vector<ListedPair> pairList_;
};

} // namespace vorn
