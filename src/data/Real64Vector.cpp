/*
 * Keeps a list of doubles that can be cloned, saved and exchanged with scripts. Values come in
 * through a temporary data buffer that converts the variant's elements, and go out as a newly
 * created array, so the list shares no storage with either variant. Persistence handles the count
 * before the elements, because a load must size the list first.
 */
#include "data/Real64Vector.h"

#include "core/ObjectExchangeContext.h"
#include "data/DataBuffer.h"
#include "platform/automation/MessageTable.h"
#include "platform/automation/Variant.h"

#include <new>
#include <span>

namespace vorn {

VORN_IMPLEMENT_CLASS(Real64Vector, CVornGuiObject)

Real64Vector::Real64Vector(const platform::Variant& variant) {
    SetFromVariant(variant);
}

void Real64Vector::CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                            CloneMap* cloneMap) {
    CVornGuiObject::CopyFrom(source, previousPeer, cloneMap);
    if (const auto* other = dynamic_cast<const Real64Vector*>(&source))
        values_ = other->values_;
}

void Real64Vector::DoPropExchange(CObjectExchangeContext& context) {
    // The list persists only the control-object keys: it has no colours and no scale rectangles.
    CVornControlObject::DoPropExchange(context);
    auto size = static_cast<uint32_t>(values_.size());
    context.ExchangeULong("Size", size);
    if (context.IsLoading()) {
        // The count comes from the saved data, so it is checked before it decides how much is
        // allocated.
        context.CheckLoadedCount("Size", size, sizeof(double));
        values_.assign(size, 0.0);
    }
    for (size_t i = 0; i < values_.size(); ++i)
        context.ExchangeDouble(IndexedKey("Element", static_cast<long>(i)), values_[i], 0.0);
}

void Real64Vector::SetFromVariant(const platform::Variant& variant) {
    Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->SetFromVariant(platform::VT_R8, variant);
    // The span owns nothing, so the values are copied out while the buffer and its access object
    // are both in scope.
    const CDataBuffer::ElementAccess access(*buffer);
    const std::span<const double> values = access.Doubles();
    values_.assign(values.begin(), values.end());
}

platform::Variant Real64Vector::ToVariant() const {
    std::shared_ptr<platform::SafeArray> array;
    try {
        array = platform::SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(values_.size()));
    } catch (const std::bad_alloc&) {
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory, platform::kMsgOutOfMemoryPlot);
        throw;
    }
    // An empty list skips the copy and gives an array of zero elements.
    if (!values_.empty()) {
        const std::span<double> elements = array->Elements<double>();
        std::copy(values_.begin(), values_.end(), elements.begin());
    }
    return platform::Variant::Array(std::move(array));
}

} // namespace vorn
