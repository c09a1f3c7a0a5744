#include "fx/effect2d/rEffect2D.h"

#include <cstring>
#include <vector>

#include "core/io/KxStreamRead.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rEffect2D, cResource, 0);

rEffect2D::~rEffect2D() { freeData(); }

bool rEffect2D::load(KxStream& stream) {
    std::vector<u8> bytes;
    if (!kxReadToEnd(stream, SIZE_LIMIT, bytes)) return false;
    u8* kept = nullptr;
    if (!bytes.empty()) {
        kept = nEffectFile::allocBody(&DTI, u32(bytes.size()));
        if (kept == nullptr) return false;
        std::memcpy(kept, bytes.data(), bytes.size());
    }
    freeData();
    mpData = kept;
    mDataSize = u32(bytes.size());
    return true;
}

void rEffect2D::unload() {
    freeData();
    cResource::unload();
}

void rEffect2D::freeData() {
    if (mpData != nullptr) nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
    mDataSize = 0;
}
