// Loads fuzzer bytes as a tagged constraint resource: the first byte picks
// the kind (in the fixture's order), the rest is the file. A resource that
// loads is bound to a unit of its kind (without a model), so its body goes
// through the unit's joint-number check (a tiny chain builds its groups and
// nodes from every record).
#include <cstdint>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

struct Kind {
    const KxDTI* resource;
    const KxDTI* unit;
};

Kind kindOf(uint8_t selector) {
    const std::string& name = nModelFixture::taggedConstraintKinds()[selector % nModelFixture::taggedConstraintKinds().size()];
    if (name == "scl") return {&rCnsScaleNormalize::DTI, &uCnsScaleNormalize::DTI};
    if (name == "ctc") return {&rCnsTinyChain::DTI, &uCnsTinyChain::DTI};
    return {nullptr, nullptr};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const Kind kind = kindOf(data[0]);
    if (kind.resource == nullptr) return 0;
    auto* resource = static_cast<rConstraint*>(const_cast<KxDTI*>(kind.resource)->newInstance());
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    if (resource->load(stream)) {
        auto* unit = static_cast<uConstraint*>(const_cast<KxDTI*>(kind.unit)->newInstance());
        unit->setResourceParams(resource);
        if (unit->getPriority() != resource->mPri || unit->mID != resource->mID) abort();
        unit->setResourceParams(nullptr);
        kxDelete(unit);
    }
    kxDelete(resource);
    return 0;
}
