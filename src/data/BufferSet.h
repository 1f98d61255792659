#pragma once
// A domain buffer with a companion buffer of 16-bit integers (one per domain element), an offset
// and a scale. The graph never creates one; the class is registered so that streams that hold
// one can still be read.
#include "core/Ref.h"
#include "core/VornObject.h"
#include "data/DataBuffer.h"

namespace vorn {

class CBufferSet : public CVornObject {
    VORN_DECLARE_CLASS(CBufferSet)
public:
    CBufferSet() = default;

    CDataBuffer* Domain() const { return domain_.Get(); }
    CDataBuffer* Companion() const { return companion_.Get(); }
    double Offset() const { return offset_; }
    double Scale() const { return scale_; }

    void CopyFrom(const CVornObject& source, CVornObject* previousPeer,
                  CloneMap* cloneMap) override;
    // Only the domain is stored ("Domain"); loading gives a missing companion one element per
    // domain element.
    void DoPropExchange(CObjectExchangeContext& context) override;

private:
    Ref<CDataBuffer> domain_;
    Ref<CDataBuffer> companion_;
    double offset_ = 0.0;
    double scale_ = 1.0;
};

} // namespace vorn
