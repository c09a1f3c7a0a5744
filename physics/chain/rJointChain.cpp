#include "physics/chain/rJointChain.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rJointChain, cResource, 0);

// Read from the native folder, like the constraint resources.
rJointChain::rJointChain() { mAttr = ATTR_NATIVE; }

bool rJointChain::validateChain(const Chain& chain) {
    const Node* nodes = chain.nodes();
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const Node& node = nodes[i];
        if (node.mJointNo > MAX_JOINT_NO || node.mLinkNum > MAX_LINKS) return false;
        for (u32 j = 0; j < node.mLinkNum; ++j) {
            bool named = false;
            for (u32 k = 0; k < chain.mNodeNum && !named; ++k) named = k != i && nodes[k].mJointNo == node.mLink[j];
            if (!named) return false;
        }
    }
    return true;
}

bool rJointChain::validate(const nChain::cImage& image) {
    const u32 count = image.count();
    if (count > 255 || !image.holds(nChain::cImage::HEADER_SIZE, u64{count} * sizeof(Chain))) return false;
    const auto* chains = reinterpret_cast<const Chain*>(image.data() + nChain::cImage::HEADER_SIZE);
    for (u32 c = 0; c < count; ++c) {
        const Chain& chain = chains[c];
        const u64 start = nChain::cImage::HEADER_SIZE + u64{c} * sizeof(Chain) + chain.mNodeOffset;
        // Node records are read in place, so they must be word-aligned too.
        if (chain.mNodeOffset % 4 != 0 || !image.holds(start, u64{chain.mNodeNum} * sizeof(Node))) return false;
        if (!validateChain(chain)) return false;
    }
    return true;
}

bool rJointChain::load(KxStream& stream) {
    unload();
    if (!mImage.loadValid(stream, MAGIC, VERSION, &validate)) return false;
    mChainNum = u8(mImage.count());
    mpChains = reinterpret_cast<const Chain*>(mImage.data() + nChain::cImage::HEADER_SIZE);
    mChangeStamp = nChain::nextChangeStamp();
    return true;
}

void rJointChain::unload() {
    mImage.release();
    mChainNum = 0;
    mpChains = nullptr;
}

u32 rJointChain::getNodeTotal() const {
    u32 total = 0;
    for (u32 c = 0; c < mChainNum; ++c) total += mpChains[c].mNodeNum;
    return total;
}
