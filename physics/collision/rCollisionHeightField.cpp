#include "physics/collision/rCollisionHeightField.h"

#include <cstring>
#include <new>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/nCollisionResourceIo.h"
#include "physics/collision/nCollisionThreadSlot.h"

KX_DEFINE_CLASS(rCollisionHeightField, cResource, 0);

namespace {

constexpr u32 kHeightFieldAttr = 18;

KxAllocator* heightFieldAllocator() { return kxAllocatorOf(&rCollisionHeightField::DTI); }

// The caller's context, callback and value, carried through the grid.
struct HeightFieldPatchVisit {
    void* mpContext;
    rCollisionHeightField::PatchCallback mCallback;
    u32 mValue;
};

template <class T>
void heightFieldTake(const u8* bytes, u32& at, T& value) {
    std::memcpy(&value, bytes + at, sizeof(T));
    at += sizeof(T);
}

void heightFieldPutFloats(KxBinaryWriter& writer, const f32* values, u32 count) {
    for (u32 i = 0; i < count; ++i) writer.writeF32(values[i]);
}

}  // namespace

rCollisionHeightField* rCollisionHeightField::create() { return kxNew<rCollisionHeightField>(); }

rCollisionHeightField::rCollisionHeightField() { mAttr = kHeightFieldAttr; }

rCollisionHeightField::~rCollisionHeightField() { release(); }

void rCollisionHeightField::release() {
    kxDelete(mpGrid);
    mpGrid = nullptr;
    if (mpPatch != nullptr) kxGlobalFree(mpPatch);
    mpPatch = nullptr;
    if (mpAttr != nullptr) heightFieldAllocator()->free(mpAttr);
    mpAttr = nullptr;
    if (mpHeight != nullptr) heightFieldAllocator()->free(mpHeight);
    mpHeight = nullptr;
    mPatchNum = 0;
    mAttrNum = 0;
    mHeightNum = 0;
}

bool rCollisionHeightField::load(KxStream& stream) { return nCollision::loadBounded(stream, *this); }

bool rCollisionHeightField::save(KxStream& stream) { return nCollision::saveWritten(stream, *this); }

bool rCollisionHeightField::readPatch(KxBoundedReader& reader, Patch& patch) const {
    u8 bytes[PATCH_SIZE];
    if (!reader.read(bytes, PATCH_SIZE)) return false;
    u32 at = 0;
    heightFieldTake(bytes, at, patch.mNormal0);
    heightFieldTake(bytes, at, patch.mAttrNo);
    heightFieldTake(bytes, at, patch.mNormal1);
    heightFieldTake(bytes, at, patch.mEnableTriangle);
    heightFieldTake(bytes, at, patch.mPlanar);
    heightFieldTake(bytes, at, patch.mFlat);
    heightFieldTake(bytes, at, patch.mBoundMin);
    heightFieldTake(bytes, at, patch.mBoundNo);
    heightFieldTake(bytes, at, patch.mBoundMax);
    heightFieldTake(bytes, at, patch.mX0);
    heightFieldTake(bytes, at, patch.mZ0);
    heightFieldTake(bytes, at, patch.mX1);
    heightFieldTake(bytes, at, patch.mZ1);
    heightFieldTake(bytes, at, patch.mDiagonal);
    std::memset(patch.mStamp, 0, sizeof(patch.mStamp));
    return patchFits(patch);
}

// Corners inside the lattice and attribute numbers inside the records, so
// every triangle and attribute lookup stays inside its array.
bool rCollisionHeightField::patchFits(const Patch& patch) const {
    const s32 columns = mpGrid->getColumnNum();
    const s32 rows = mpGrid->getRowNum();
    const bool cornersIn = patch.mX0 >= 0 && patch.mX0 <= columns && patch.mX1 >= 0 && patch.mX1 <= columns &&
                           patch.mZ0 >= 0 && patch.mZ0 <= rows && patch.mZ1 >= 0 && patch.mZ1 <= rows;
    return cornersIn && patch.mAttrNo[0] < mAttrNum && patch.mAttrNo[1] < mAttrNum;
}

bool rCollisionHeightField::gridElementsFit() const {
    if (mpGrid->getElementType() == cGridCollision::ELEMENT_NONE) return true;
    for (u32 c = 0; c < mpGrid->getColumnNum(); ++c) {
        for (u32 r = 0; r < mpGrid->getRowNum(); ++r) {
            const u32 count = mpGrid->getElementCount(c, r);
            for (u32 n = 0; n < count; ++n) {
                if (mpGrid->getElementAt(c, r, n) >= mPatchNum) return false;
            }
        }
    }
    return true;
}

bool rCollisionHeightField::read(KxBoundedReader& reader) {
    release();
    mMagic = reader.readU32();
    mVersion = reader.readU32();
    if (mMagic != MAGIC || mVersion != VERSION) return false;
    mPatchNum = reader.readU32();
    mAttrNum = reader.readU32();
    mHeightNum = reader.readU32();
    // The arrays must follow the grid's header in the data left.
    const u64 arrays = u64{mPatchNum} * PATCH_SIZE + u64{mAttrNum} * ATTR_SIZE + u64{mHeightNum} * 4;
    bool ok = !reader.hasFailed() && arrays + cGridCollision::HEADER_SIZE <= reader.remaining();
    if (ok) {
        mpGrid = cGridCollision::create();
        mpPatch = static_cast<Patch*>(kxGlobalAlloc(u64{mPatchNum} * sizeof(Patch) + 16));
        mpAttr = static_cast<u8*>(heightFieldAllocator()->alloc(u64{mAttrNum} * ATTR_SIZE + 16, 16));
        mpHeight = static_cast<f32*>(heightFieldAllocator()->alloc(u64{mHeightNum} * 4 + 16, 16));
        ok = mpGrid != nullptr && mpPatch != nullptr && mpAttr != nullptr && mpHeight != nullptr;
    }
    ok = ok && mpGrid->read(reader);
    const u64 lattice = ok ? u64{mpGrid->getColumnNum() + 1u} * (mpGrid->getRowNum() + 1u) : 0;
    ok = ok && lattice == mHeightNum;
    for (u32 i = 0; ok && i < mPatchNum; ++i) {
        new (&mpPatch[i]) Patch();
        ok = readPatch(reader, mpPatch[i]);
    }
    ok = ok && reader.read(mpAttr, mAttrNum * ATTR_SIZE) && reader.read(mpHeight, mHeightNum * 4);
    ok = ok && gridElementsFit();
    if (!ok) {
        release();
        return false;
    }
    return true;
}

void rCollisionHeightField::writePatch(KxBinaryWriter& writer, const Patch& patch) const {
    heightFieldPutFloats(writer, patch.mNormal0, 3);
    writer.writeU16(patch.mAttrNo[0]);
    writer.writeU16(patch.mAttrNo[1]);
    heightFieldPutFloats(writer, patch.mNormal1, 3);
    writer.writeU8(patch.mEnableTriangle[0]);
    writer.writeU8(patch.mEnableTriangle[1]);
    writer.writeU8(patch.mPlanar);
    writer.writeU8(patch.mFlat);
    heightFieldPutFloats(writer, patch.mBoundMin, 3);
    writer.writeS32(patch.mBoundNo);
    heightFieldPutFloats(writer, patch.mBoundMax, 3);
    writer.writeS16(patch.mX0);
    writer.writeS16(patch.mZ0);
    writer.writeS16(patch.mX1);
    writer.writeS16(patch.mZ1);
    writer.writeU8(patch.mDiagonal);
}

bool rCollisionHeightField::write(KxBinaryWriter& writer) const {
    if (mpGrid == nullptr || mpPatch == nullptr || mpAttr == nullptr || mpHeight == nullptr) return false;
    writer.writeU32(mMagic);
    writer.writeU32(mVersion);
    writer.writeU32(mPatchNum);
    writer.writeU32(mAttrNum);
    writer.writeU32(mHeightNum);
    mpGrid->write(writer, false);
    for (u32 i = 0; i < mPatchNum; ++i) writePatch(writer, mpPatch[i]);
    writer.writeBytes(mpAttr, mAttrNum * ATTR_SIZE);
    heightFieldPutFloats(writer, mpHeight, mHeightNum);
    return true;
}

// ---- Lookups ----

KxVector3 rCollisionHeightField::getLatticeVertex(u32 i, u32 j) const {
    const KxVector4& size = mpGrid->getCellSize();
    const KxVector4& origin = mpGrid->getOrigin();
    const f32 height = mpHeight[i + (u32{mpGrid->getColumnNum()} + 1) * j];
    return {f32(i) * size.x + origin.x, height, f32(j) * size.z + origin.z, 0.0f};
}

bool rCollisionHeightField::getTriangles(KxVector3 triangle0[3], KxVector3 triangle1[3], KxVector3 corners[4],
                                         u32 patch) const {
    if (patch >= mPatchNum || mpGrid == nullptr) return false;
    const Patch& p = mpPatch[patch];
    const KxVector3 c00 = getLatticeVertex(u32(p.mX0), u32(p.mZ0));
    const KxVector3 c01 = getLatticeVertex(u32(p.mX0), u32(p.mZ1));
    const KxVector3 c10 = getLatticeVertex(u32(p.mX1), u32(p.mZ0));
    const KxVector3 c11 = getLatticeVertex(u32(p.mX1), u32(p.mZ1));
    if (p.mDiagonal != 0) {
        triangle0[0] = c01, triangle0[1] = c10, triangle0[2] = c00;
        triangle1[0] = c01, triangle1[1] = c11, triangle1[2] = c10;
    } else {
        triangle0[0] = c00, triangle0[1] = c11, triangle0[2] = c10;
        triangle1[0] = c00, triangle1[1] = c01, triangle1[2] = c11;
    }
    corners[0] = c00, corners[1] = c01, corners[2] = c10, corners[3] = c11;
    return true;
}

KxVector3* rCollisionHeightField::getTriangle(KxVector3 out[3], u32 patch, u32 triangle) const {
    KxVector3 both[2][3];
    KxVector3 corners[4];
    if (triangle > 1 || !getTriangles(both[0], both[1], corners, patch)) return nullptr;
    for (u32 i = 0; i < 3; ++i) out[i] = both[triangle][i];
    return out;
}

const rCollisionHeightField::Patch* rCollisionHeightField::cellPatch(u32 column, u32 row) const {
    if (mpGrid == nullptr) return nullptr;
    return getPatch(mpGrid->getElementAt(column, row, 0));
}

u32 rCollisionHeightField::getCellIndex(u32 column, u32 row) const {
    const Patch* patch = cellPatch(column, row);
    return patch != nullptr ? u32(patch - mpPatch) : 0;
}

const u8* rCollisionHeightField::getCellAttribute(u32 column, u32 row, u32 triangle) const {
    const Patch* patch = cellPatch(column, row);
    if (patch == nullptr || triangle > 1) return nullptr;
    return mpAttr + u64{patch->mAttrNo[triangle]} * ATTR_SIZE;
}

const f32* rCollisionHeightField::getCellEntry(u32 column, u32 row, u32 triangle) const {
    const Patch* patch = cellPatch(column, row);
    if (patch == nullptr || triangle > 1) return nullptr;
    return triangle == 0 ? patch->mNormal0 : patch->mNormal1;
}

bool rCollisionHeightField::isCellUnmarked(u32 column, u32 row, const cGridCollision::QueryStamp& stamp) const {
    const Patch* patch = cellPatch(column, row);
    if (patch == nullptr || stamp.mSlot >= cGridCollision::THREAD_SLOTS || stamp.mDepth >= cGridCollision::DEPTHS) {
        return false;
    }
    return patch->mStamp[stamp.mSlot * cGridCollision::DEPTHS + stamp.mDepth] != stamp.mStamp;
}

// ---- Traversal ----

s32 rCollisionHeightField::markPatch(void* context, u32 column, u32 row, u32 element, void* user,
                                     const cGridCollision::QueryStamp* stamp) {
    rCollisionHeightField* field = static_cast<rCollisionHeightField*>(context);
    if (element >= field->mPatchNum) return 0;
    u32& mark = field->mpPatch[element].mStamp[stamp->mSlot * cGridCollision::DEPTHS + stamp->mDepth];
    if (mark == stamp->mStamp) return 0;
    mark = stamp->mStamp;
    const HeightFieldPatchVisit* visit = static_cast<const HeightFieldPatchVisit*>(user);
    return visit->mCallback(visit->mpContext, column, row, element, visit->mValue, stamp);
}

u32 rCollisionHeightField::traverse(const KxGeometry* query, void* context, PatchCallback callback, u32 value,
                                    s32 slot) {
    const u32 threadSlot = slot < 0 ? jobThreadSlotOf() : u32(slot);
    if (mpGrid == nullptr || callback == nullptr) return 0;
    HeightFieldPatchVisit visit{context, callback, value};
    return mpGrid->traverseCell(query, this, &markPatch, &visit, threadSlot);
}
