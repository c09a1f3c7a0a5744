// Loads fuzzer bytes as a chain file ("jch"). A file that loads is set on a
// chain unit, which sizes its node states by it, moved (every node state
// walked) and dropped again.
#include <cstdint>
#include <cstdlib>

#include "core/io/KxMemoryStream.h"
#include "physics/secondary/uChain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* chain = kxNew<rJointChain>();
    uChain* unit = kxNew<uChain>();
    if (chain->load(stream)) {
        unit->setChain(chain);
        if (unit->mCP.mChainInfoNum != chain->getChainNum()) abort();
        for (u32 c = 0; c < chain->getChainNum(); ++c)
            if (chain->getChain(c).mNodeNum != 0 && unit->getNodeWork(c) == nullptr) abort();
        unit->addPosition({1.0f, 2.0f, 3.0f, 0.0f}, {});
        unit->update();
        unit->setChain(nullptr);
    }
    kxDelete(unit);
    kxDelete(chain);
    return 0;
}
