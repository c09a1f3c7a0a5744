// Loads fuzzer bytes as a chain collision file ("chc"). A file that loads
// is set on a chain unit, which builds a collider and its shape per record,
// moved and dropped again.
#include <cstdint>
#include <cstdlib>

#include "core/io/KxMemoryStream.h"
#include "physics/secondary/uChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* collision = kxNew<rChainCollision>();
    uChain* unit = kxNew<uChain>();
    if (collision->load(stream)) {
        unit->setCollision(collision);
        if (unit->mCP.mColInfoNum != collision->getShapeNum()) abort();
        const ChainColInfo* cols = unit->getColInfo();
        for (u32 k = 0; cols != nullptr && k < collision->getShapeNum(); ++k)
            if (cols[k].mShapeType <= CHAIN_COLLIDER_OBB && cols[k].mpShape == nullptr) abort();
        unit->addPosition({1.0f, 2.0f, 3.0f, 0.0f}, {});
        unit->updateColliders();
        unit->finishColliders();
        unit->setCollision(nullptr);
    }
    kxDelete(unit);
    kxDelete(collision);
    return 0;
}
