/*
 * Binds script access to contours to three model classes: ContourData for the level settings,
 * Contours for the collection and Contour for a single line. COleDisp::Invoke calls PrepareObject
 * before InvokeMember, and both wrappers use that step to have the levels generated, so the member
 * then works on the current contours. The collection sends common members to COleCollection and
 * looks up the others in its own table.
 */
#include "automation/OleContours.h"

#include "automation/MemberBinding.h"
#include "automation/OleFont.h"
#include "automation/OleWrapperFactory.h"
#include "contours/ContourData.h"
#include "plots/Plot3DSurface.h"

#include <functional>
#include <span>

namespace vorn {
namespace {

using platform::Variant;
using Arguments = std::span<const Variant>;

// A property whose model setter also takes the notify flag, which scripts always set.
template <class Model, auto Getter, auto Setter>
constexpr MemberBinding<Model> NotifyingProperty(platform::DispatchId id) {
    // SetterValue takes the type to convert to from the setter itself, so an entry names only the
    // accessors and the id.
    return {id, &binding::Get<Getter, Model>,
            [](CVornOleControl&, Model& model, const Variant& value) {
                std::invoke(Setter, model,
                            binding::FromVariant<binding::SetterValue<Setter>>(value), true);
            }};
}

// A method that sets one attribute on every contour of the collection, with the argument
// converted by `Convert`.
template <auto Setter, auto Convert = &binding::FromVariant<binding::SetterValue<Setter>>>
constexpr MemberBinding<ContourData> ForEveryContour(platform::DispatchId id) {
    // The binding has no getter or setter, only a method. Its argument is a[0], converted before
    // the setter runs on the collection.
    return {id, nullptr, nullptr, [](CVornOleControl&, ContourData& model, Arguments a) {
                std::invoke(Setter, *model.GetContours(), Convert(a[0]));
                return Variant();
            }};
}

using D = ContourData;
using C = Contour;

// Ids 1 to 6 and 14 work on the contour model, while 7 to 13 go through to its Contours. Id 5 has
// its own pair of functions because the level list travels as a whole variant, without
// FromVariant.
constexpr MemberBinding<D> kContoursBindings[] = {
    NotifyingProperty<D, &D::GetAnchorEnabled, &D::SetAnchorEnabled>(1),
    NotifyingProperty<D, &D::GetAnchor, &D::SetAnchor>(2),
    NotifyingProperty<D, &D::GetBasis, &D::SetBasis>(3),
    NotifyingProperty<D, &D::GetInterval, &D::SetInterval>(4),
    {5, [](CVornOleControl&, D& model) { return model.GetLevelListVariant(); },
     [](CVornOleControl&, D& model, const Variant& value) { model.SetLevelList(value, true); }},
    NotifyingProperty<D, &D::GetLevels, &D::SetLevels>(6),
    ForEveryContour<&Contours::SetLineColor>(7),
    ForEveryContour<&Contours::SetLineStyle>(8),
    ForEveryContour<&Contours::SetLineWidth>(9),
    ForEveryContour<&Contours::SetLabelFormat>(10),
    ForEveryContour<&Contours::SetLabelColor>(11),
    ForEveryContour<&Contours::SetLabelFont, &DescriptionOfFont>(12),
    ForEveryContour<&Contours::SetLabelVisible>(13),
    {14, nullptr, nullptr,
     [](CVornOleControl&, D& model, Arguments a) {
         model.AddLevel(binding::FromVariant<double>(a[0]));
         return Variant();
     }},
};

// Only the level setter takes the notify flag; the line and label attributes use plain setters.
constexpr MemberBinding<C> kContourBindings[] = {
    NotifyingProperty<C, &C::GetLevel, &C::SetLevel>(1),
    Property<C, &C::GetLineColor, &C::SetLineColor>(2),
    Property<C, &C::GetLineStyle, &C::SetLineStyle>(3),
    Property<C, &C::GetLineWidth, &C::SetLineWidth>(4),
    Property<C, &C::GetLabelFormat, &C::SetLabelFormat>(5),
    Property<C, &C::GetLabelColor, &C::SetLabelColor>(6),
    FontProperty<C, &C::GetLabelFont, &C::SetLabelFont>(7),
    Property<C, &C::GetLabelVisible, &C::SetLabelVisible>(8),
};

// Levels are generated lazily; generating them may add contours, or remove the one a script
// holds, whose wrapper is then detached.
void EnsureLevels(ContourData* model) {
    if (model)
        model->EnsureLevels();
}

} // namespace

// Without a target the cast gives null and nothing is generated; the error then comes from
// GetObject, which Invoke calls next.
void COleContours::PrepareObject() {
    if (const auto* contours = dynamic_cast<const Contours*>(GetTarget()))
        EnsureLevels(contours->GetContourData());
}

// Common members are split off first because they need just the array. The level settings also
// need a contour model, and its absence raises an error.
Variant COleContours::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    if (platform::FindMemberById(typelib::kCollectionDispatch, call.member->id))
        return COleCollection::InvokeMember(object, call);
    ContourData* model = ObjectAs<Contours>(object).GetContourData();
    if (!model)
        ThrowCantAccessItem();
    return InvokeBinding<D>(kContoursBindings, GetInterfaceInfo(), call, GetControl(), *model);
}

// Generating levels can remove this very contour and detach the wrapper. That is why the step
// precedes GetObject, which then raises an error instead of working on a removed contour, and why
// the pointer is not used afterwards.
void COleContour::PrepareObject() {
    if (const auto* contour = dynamic_cast<const Contour*>(GetTarget()))
        EnsureLevels(contour->GetContourData());
}

Variant COleContour::InvokeMember(CVornControlObject& object, const platform::PreparedCall& call) {
    return InvokeBinding<C>(kContourBindings, GetInterfaceInfo(), call, GetControl(),
                            ObjectAs<C>(object));
}

// A plot without a model passes a null array on. WrapTreeObject becomes the factory for the
// elements that Item and the enumerator hand out.
Ref<COleContours> GetContoursWrapper(CVornOleControl& control, const Plot3DSurface& plot) {
    const ContourData* model = plot.GetContourModel();
    return GetCollectionWrapper<COleContours>(&control, model ? model->GetContours() : nullptr,
                                              typelib::kVornContours, &WrapTreeObject);
}

} // namespace vorn
