// Loads fuzzer bytes as a chain file (selector byte even) or a chain
// collision file (odd). A file that loads has every record read where the
// unit reads it and is bound to a chain constraint without a model.
#include <cstdint>
#include <cstdlib>

#include "core/io/KxMemoryStream.h"
#include "physics/chain/uCnsChain.h"

namespace {

void walkChains(const rJointChain& chain) {
    u32 sum = 0;
    for (u32 c = 0; c < chain.getChainNum(); ++c) {
        const rJointChain::Chain& record = chain.getChain(c);
        for (u32 i = 0; i < record.mNodeNum; ++i) {
            const rJointChain::Node& node = record.nodes()[i];
            if (node.mLinkNum > rJointChain::MAX_LINKS || node.mJointNo > rJointChain::MAX_JOINT_NO) abort();
            sum += node.mFlags + node.mLink[0];
        }
    }
    if (chain.getNodeTotal() > 255u * 255u) abort();
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data + 1), static_cast<u32>(size - 1), KxMemoryStream::READABLE);
    uCnsChain* unit = kxNew<uCnsChain>();
    if ((data[0] & 1) == 0) {
        auto* chain = kxNew<rJointChain>();
        if (chain->load(stream)) {
            walkChains(*chain);
            unit->setChain(chain);
            if (unit->mCP.mChainInfoNum != chain->getChainNum()) abort();
            unit->setChain(nullptr);
        }
        kxDelete(unit);
        kxDelete(chain);
        return 0;
    }
    auto* collision = kxNew<rChainCollision>();
    if (collision->load(stream)) {
        for (u32 s = 0; s < collision->getShapeNum(); ++s)
            if (collision->getShapes()[s].mKind > rChainCollision::KIND_ROTATED_BOX) abort();
        unit->setCollision(collision);
        if (unit->mCP.mColInfoNum != collision->getShapeNum()) abort();
        unit->setCollision(nullptr);
    }
    kxDelete(unit);
    kxDelete(collision);
    return 0;
}
