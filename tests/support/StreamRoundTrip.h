#pragma once
// A stream round trip for the persistence tests: an object saved as the root of a stream and
// loaded back as a new object.
#include "core/ObjectExchangeContext.h"
#include "core/Ref.h"
#include "platform/control/PropertyExchange.h"

#include <cstdint>

namespace vorn::testing {

// Saves `object` as the root of a stream of `version` (colon keys before version 1.1, as such
// streams have them) and loads it back. `keep`, when given, holds the stream for inspection.
template <class T>
Ref<T> SaveAndLoad(T& object, int32_t version = kVersion20,
                   platform::MemoryPropertyExchange* keep = nullptr) {
    platform::MemoryPropertyExchange local;
    platform::MemoryPropertyExchange& store = keep ? *keep : local;
    const auto keyStyle = version < kVersion11 ? CObjectExchangeContext::kColonKeys
                                               : CObjectExchangeContext::kUnderscoreKeys;
    {
        CObjectExchangeContext context(store, version);
        context.SetKeyStyle(keyStyle);
        Ref<CVornObject> root(&object);
        context.ExchangeObjectRef("Root", root, &T::kRuntimeClass);
    }
    store.SetLoading(true);
    Ref<CVornObject> loaded;
    {
        CObjectExchangeContext context(store, version);
        context.SetKeyStyle(keyStyle);
        context.ExchangeObjectRef("Root", loaded, &T::kRuntimeClass);
    }
    return Ref<T>(dynamic_cast<T*>(loaded.Get()));
}

} // namespace vorn::testing
