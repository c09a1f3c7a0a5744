// The checks of a model file, run over the whole staged file before any
// table is built: every section in reading order inside the file, every
// count bounded by its section, every index below what it indexes.
#include <cstring>

#include "model/resource/rModel.h"

namespace {

u32 read32(const u8* at) {
    u32 value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

u16 read16(const u8* at) {
    u16 value = 0;
    std::memcpy(&value, at, 2);
    return value;
}

// The reader only moves forward: each section starts at or after the end of
// the one before and ends inside the file. Offsets use their low 32 bits.
struct SectionCursor {
    u64 mPosition;
    u64 mSize;

    bool take(u64 offset, u64 bytes, u64& start) {
        offset &= 0xFFFFFFFFu;
        if (offset < mPosition || offset > mSize || bytes > mSize - offset) return false;
        start = offset;
        mPosition = offset + bytes;
        return true;
    }
    bool next(u64 bytes, u64& start) { return take(mPosition, bytes, start); }
};

bool isJointIndex(u8 index, u32 jointNum) { return index == rModel::NO_JOINT || index < jointNum; }

bool checkJoints(const u8* file, const rModel::Header& header, const rModel::Layout& layout) {
    const u32 count = header.mJointNum;
    if (count == 0) return true;
    const u8* records = file + layout.mJoints;
    const u8* map = records + u64(count) * (sizeof(rModel::JointInfo) + 2 * sizeof(KxMatrix44));
    for (u32 i = 0; i < count; ++i) {
        const u8* joint = records + u64(i) * sizeof(rModel::JointInfo);
        if (!isJointIndex(joint[1], count) || !isJointIndex(joint[2], count)) return false;
    }
    // A joint whose parent chain is longer than the joint count loops.
    for (u32 i = 0; i < count; ++i) {
        u32 at = i;
        u32 steps = 0;
        while (at != rModel::NO_JOINT && steps <= count) {
            at = records[u64(at) * sizeof(rModel::JointInfo) + 1];
            ++steps;
        }
        if (at != rModel::NO_JOINT) return false;
    }
    for (u32 n = 0; n < rModel::JOINT_MAP_SIZE; ++n) {
        if (!isJointIndex(map[n], count)) return false;
    }
    return true;
}

bool checkNames(const u8* file, const rModel::Header& header, const rModel::Layout& layout) {
    for (u32 i = 0; i < header.mMaterialNum; ++i) {
        if (std::memchr(file + layout.mMaterials + u64(i) * rModel::NAME_SIZE, 0, rModel::NAME_SIZE) == nullptr) {
            return false;
        }
    }
    return true;
}

bool checkExtra(const u8* file, const rModel::Header& header, SectionCursor& cursor, rModel::Layout& layout) {
    u64 at = 0;
    if (!cursor.take(header.mExtraOffset, 4, at)) return false;
    layout.mExtraPoints = read32(file + at);
    if (layout.mExtraPoints == 0) return true;
    if (!cursor.next(4, at)) return false;
    layout.mUpdateWidth = read16(file + at);
    layout.mUpdateHeight = read16(file + at + 2);
    auto inRange = [](u16 size) { return size >= 1 && size <= rModel::MAX_UPDATE_SIZE; };
    if (!inRange(layout.mUpdateWidth) || !inRange(layout.mUpdateHeight)) return false;
    if (!cursor.next(u64(header.mPrimitiveNum) * 4, layout.mExtraOffsets) || !cursor.next(4, at)) return false;
    layout.mExtraASize = read32(file + at);
    if (!cursor.next(layout.mExtraASize, layout.mExtraA) || !cursor.next(4, at)) return false;
    layout.mExtraBSize = read32(file + at);
    if (!cursor.next(layout.mExtraBSize, layout.mExtraB)) return false;
    return u64(layout.mExtraPoints) * 12 <= layout.mExtraASize;
}

// Largest index of a primitive's index range (inside the index data).
u32 largestIndex(const u8* file, const rModel::Layout& layout, u32 first, u32 count) {
    u32 largest = 0;
    const u8* indices = file + layout.mIndices + u64(first) * 2;
    for (u32 i = 0; i < count; ++i) {
        const u32 index = read16(indices + u64(i) * 2);
        if (index > largest) largest = index;
    }
    return largest;
}

bool checkPrimitives(const u8* file, const rModel::Header& header, const rModel::Layout& layout) {
    u64 bounds = 0;
    for (u32 i = 0; i < header.mPrimitiveNum; ++i) {
        rModel::Primitive p;
        std::memcpy(&p, file + layout.mPrimitives + u64(i) * sizeof(p), sizeof(p));
        bounds += p.mBoundNum;
        if (p.getMaterialNo() >= header.mMaterialNum || p.getPartsNo() >= rModel::PARTS_LIMIT) return false;
        if (p.mStride == 0 || u64(p.mFirstIndex) + p.mIndexNum > header.mIndexNum) return false;
        if (p.mIndexNum == 0) continue;
        const u64 vertices = u64(p.mBaseVertex) + largestIndex(file, layout, p.mFirstIndex, p.mIndexNum) + 1;
        if (u64(p.mVertexOffset) + vertices * p.mStride > header.mVertexDataSize) return false;
        if (layout.mExtraPoints != 0) {
            const u64 offset = read32(file + layout.mExtraOffsets + u64(i) * 4);
            if (offset + vertices * 4 > layout.mExtraBSize) return false;
        }
    }
    return bounds <= layout.mBoundNum;
}

}  // namespace

bool rModel::checkFile(const u8* file, u64 size, Layout& layout) {
    if (size < sizeof(Header) + 4) return false;
    Header header;
    std::memcpy(&header, file, sizeof(header));
    if (header.mMagic != MAGIC || header.mVersion != VERSION || header.mJointNum > MAX_JOINTS) return false;
    layout = Layout{};
    layout.mBoundNum = read32(file + sizeof(Header));
    SectionCursor cursor{sizeof(Header) + 4, size};
    const u64 joints = header.mJointNum;
    if (joints != 0 &&
        !cursor.take(header.mJointOffset, joints * (sizeof(JointInfo) + 2 * sizeof(KxMatrix44)) + JOINT_MAP_SIZE,
                     layout.mJoints)) {
        return false;
    }
    if (header.mPartNum != 0 && !cursor.take(header.mPartOffset, u64(header.mPartNum) * sizeof(PartInfo), layout.mParts)) {
        return false;
    }
    if (!cursor.take(header.mMaterialOffset, u64(header.mMaterialNum) * NAME_SIZE, layout.mMaterials)) return false;
    const u64 primitiveBytes = u64(header.mPrimitiveNum) * sizeof(Primitive) + u64(layout.mBoundNum) * sizeof(BoundInfo);
    if (!cursor.take(header.mPrimitiveOffset, primitiveBytes, layout.mPrimitives)) return false;
    if (header.mVertexDataSize != 0 && !cursor.take(header.mVertexOffset, header.mVertexDataSize, layout.mVertices)) {
        return false;
    }
    if (!cursor.take(header.mIndexOffset, u64(header.mIndexNum) * 2, layout.mIndices)) return false;
    if (!checkExtra(file, header, cursor, layout)) return false;
    return checkJoints(file, header, layout) && checkNames(file, header, layout) &&
           checkPrimitives(file, header, layout);
}
