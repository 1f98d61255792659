#pragma once
// The link between a member of an interface table and the model operation that serves it: a
// binding per dispatch id with a getter, a setter and a method call, each optional. A member
// without a binding (its model operation arrives later) raises "is not available yet".
#include "platform/automation/DispatchCall.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

namespace vorn {

class CVornOleControl;

template <class Model> struct MemberBinding {
    platform::DispatchId id;
    platform::Variant (*get)(CVornOleControl& control, Model& model) = nullptr;
    void (*put)(CVornOleControl& control, Model& model, const platform::Variant& value) = nullptr;
    platform::Variant (*call)(CVornOleControl& control, Model& model,
                              std::span<const platform::Variant> arguments) = nullptr;
};

namespace binding {

inline platform::Variant ToVariant(bool value) {
    return platform::Variant::Bool(value);
}
inline platform::Variant ToVariant(int16_t value) {
    return platform::Variant::I2(value);
}
inline platform::Variant ToVariant(int32_t value) {
    return platform::Variant::I4(value);
}
inline platform::Variant ToVariant(uint32_t value) {
    return platform::Variant::UI4(value);
}
inline platform::Variant ToVariant(double value) {
    return platform::Variant::R8(value);
}
inline platform::Variant ToVariant(std::string value) {
    return platform::Variant::String(std::move(value));
}

// A value already converted to the member's declared type, as the setter's parameter type.
template <class T> T FromVariant(const platform::Variant& value);
template <> bool FromVariant<bool>(const platform::Variant& value);
template <> int16_t FromVariant<int16_t>(const platform::Variant& value);
template <> int32_t FromVariant<int32_t>(const platform::Variant& value);
template <> uint32_t FromVariant<uint32_t>(const platform::Variant& value);
template <> double FromVariant<double>(const platform::Variant& value);
template <> std::string FromVariant<std::string>(const platform::Variant& value);

// The type a model setter takes its value as (its first parameter).
template <class> struct SetterArgument;
template <class C, class R, class A, class... Rest> struct SetterArgument<R (C::*)(A, Rest...)> {
    using type = std::remove_cvref_t<A>;
};
template <auto Setter> using SetterValue = typename SetterArgument<decltype(Setter)>::type;

template <auto Getter, class Model> platform::Variant Get(CVornOleControl&, Model& model) {
    return ToVariant(std::invoke(Getter, model));
}

template <auto Setter, class Model>
void Put(CVornOleControl&, Model& model, const platform::Variant& value) {
    std::invoke(Setter, model, FromVariant<SetterValue<Setter>>(value));
}

// A variant argument as a number by the variant rules (numbers, dates, booleans, number and date
// texts); "Type mismatch" otherwise.
double NumberFromVariant(const platform::Variant& value);

// A variant argument as a value of its own: by-reference arguments give what they refer to.
platform::Variant OwnedValue(const platform::Variant& value);

// A getter's result in the member's declared type.
platform::Variant ConvertResult(platform::Variant result, const platform::InterfaceInfo& interface,
                                const platform::MemberInfo& member);

} // namespace binding

template <class Model, auto Getter, auto Setter>
constexpr MemberBinding<Model> Property(platform::DispatchId id) {
    return {id, &binding::Get<Getter, Model>, &binding::Put<Setter, Model>};
}

// A property whose assignments reach the setter through `Convert` (variant to the setter's
// value), for variant members that the model keeps as one type.
template <class Model, auto Getter, auto Setter, auto Convert>
constexpr MemberBinding<Model> ConvertedProperty(platform::DispatchId id) {
    return {id, &binding::Get<Getter, Model>,
            [](CVornOleControl&, Model& model, const platform::Variant& value) {
                std::invoke(Setter, model, Convert(value));
            }};
}

template <class Model, auto Getter>
constexpr MemberBinding<Model> ReadOnlyProperty(platform::DispatchId id) {
    return {id, &binding::Get<Getter, Model>};
}

// Serves a checked call through the binding of its member.
template <class Model>
platform::Variant InvokeBinding(std::span<const MemberBinding<Model>> bindings,
                                const platform::InterfaceInfo& interface,
                                const platform::PreparedCall& call, CVornOleControl& control,
                                Model& model) {
    const platform::MemberInfo& member = *call.member;
    const auto found = std::find_if(bindings.begin(), bindings.end(),
                                    [&member](const auto& b) { return b.id == member.id; });
    const MemberBinding<Model>* b = found == bindings.end() ? nullptr : &*found;
    switch (call.access) {
    case platform::MemberAccess::kGet:
        if (!b || !b->get)
            platform::ThrowNotAvailableYet(interface, member);
        return binding::ConvertResult(b->get(control, model), interface, member);
    case platform::MemberAccess::kPut:
        if (!b || !b->put)
            platform::ThrowNotAvailableYet(interface, member);
        b->put(control, model, call.values.front());
        return {};
    case platform::MemberAccess::kCall:
        if (!b || !b->call)
            platform::ThrowNotAvailableYet(interface, member);
        return binding::ConvertResult(b->call(control, model, call.values), interface, member);
    }
    return {};
}

} // namespace vorn
