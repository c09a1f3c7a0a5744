#include "fx/environment/rStarCatalog.h"

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rStarCatalog, cResource, 0);

namespace {
constexpr u32 kCatalogBufferBytes = 4096;
constexpr u32 kCatalogReferences = 16;
// What a stream that cannot tell its size may claim at most.
constexpr u64 kCatalogUnsizedBytes = u64(1) << 24;
}  // namespace

rStarCatalog::rStarCatalog() { mAttr = ATTR_NATIVE; }

rStarCatalog::~rStarCatalog() { freeStars(); }

void rStarCatalog::freeStars() {
    mStarNum = 0;
    nEffectFile::freeBody(&DTI, mpStars);
    mpStars = nullptr;
}

bool rStarCatalog::load(KxStream& stream) {
    freeStars();
    const u64 start = stream.tell(), size = stream.getSize();
    const u64 available = size == 0 ? kCatalogUnsizedBytes : size > start ? size - start : 0;
    KxBinaryReader reader(&stream, kCatalogBufferBytes);
    KxBoundedReader in(reader, available);
    const u32 magic = in.readU32(), version = in.readU32(), count = in.readU32();
    if (in.hasFailed() || magic != MAGIC || version != VERSION) return false;
    // The records must fit in what is left before anything is allocated.
    const u64 bytes = u64(count) * sizeof(Star);
    if (bytes > in.remaining()) return false;
    if (count == 0) return true;
    Star* stars = reinterpret_cast<Star*>(nEffectFile::allocBody(&DTI, u32(bytes)));
    if (stars == nullptr) return false;
    if (!in.read(stars, u32(bytes))) {
        nEffectFile::freeBody(&DTI, stars);
        return false;
    }
    mpStars = stars;
    mStarNum = count;
    return true;
}

bool rStarCatalog::save(KxStream& stream) {
    KxBinaryWriter out(&stream, kCatalogBufferBytes, kCatalogReferences);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    out.writeU32(mStarNum);
    if (mStarNum != 0) out.writeBytes(mpStars, mStarNum * u32(sizeof(Star)));
    return out.flush();
}
