#include "physics/secondary/rSwingData.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxTemporaryBlock.h"
#include "core/object/KxDefineClass.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"

KX_DEFINE_CLASS(rSwingData, cResource, 0);

// Names of their own: the unity build puts this file beside other readers.
namespace {

constexpr u32 SWING_IO_BUFFER_SIZE = 4096;
constexpr u32 SWING_REFERENCE_CAPACITY = 4096;

u64 bytesAheadOf(KxStream& stream) {
    const u32 size = stream.getSize();
    const u32 position = stream.tell();
    return size > position ? u64{size - position} : KxBoundedReader::UNLIMITED;
}

void* allocSwingBlock(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&rSwingData::DTI);
    return size != 0 && allocator != nullptr ? allocator->allocTagged(size, 16, rSwingData::DTI.getId()) : nullptr;
}

void freeSwingBlock(void* block) {
    KxAllocator* allocator = kxAllocatorOf(&rSwingData::DTI);
    if (block != nullptr && allocator != nullptr) allocator->free(block);
}

// The header as stored.
struct SwingHeader {
    u32 mRecordNum = 0;
    u32 mVertexBytes = 0;
    u8 mFlags[4] = {};  // extended format, shading A, B, C
    u32 mVariant = 0;
    f32 mFrequency = 0.0f;
};

bool readSwingHeader(KxBoundedReader& in, SwingHeader& header) {
    if (in.readU32() != rSwingData::MAGIC || in.readU32() != rSwingData::VERSION) return false;
    header.mRecordNum = in.readU32();
    header.mVertexBytes = in.readU32();
    for (u8& flag : header.mFlags) flag = in.readU8();
    header.mVariant = in.readU32();
    const u32 frequency = in.readU32();
    std::memcpy(&header.mFrequency, &frequency, 4);
    if (in.hasFailed()) return false;
    // A variant above 3 would select a switch value outside its range.
    return header.mVariant <= rSwingData::MAX_VARIANT && header.mRecordNum <= rSwingData::MAX_RECORDS &&
           header.mVertexBytes <= rSwingData::MAX_VERTEX_BYTES &&
           u64{header.mRecordNum} * sizeof(rSwingData::Record) + header.mVertexBytes <= in.remaining();
}

bool readSwingBlock(KxBoundedReader& in, KxTemporaryBlock& block, u64 size) {
    if (size == 0) return true;
    return block.allocate(size) && in.read(block.data(), static_cast<u32>(size));
}

}  // namespace

rSwingData::~rSwingData() { rSwingData::unload(); }

bool rSwingData::load(KxStream& stream) {
    unload();
    SwingHeader header;
    KxTemporaryBlock records;
    KxTemporaryBlock vertices;
    {
        KxBinaryReader reader(&stream, SWING_IO_BUFFER_SIZE);
        KxBoundedReader in(reader, bytesAheadOf(stream));
        if (!readSwingHeader(in, header) || !readSwingBlock(in, records, u64{header.mRecordNum} * sizeof(Record)) ||
            !readSwingBlock(in, vertices, header.mVertexBytes)) {
            return false;
        }
    }
    if (header.mRecordNum != 0) {
        mpRecords = static_cast<Record*>(allocSwingBlock(u64{header.mRecordNum} * sizeof(Record)));
        if (mpRecords == nullptr) return false;
        std::memcpy(mpRecords, records.data(), u64{header.mRecordNum} * sizeof(Record));
    }
    if (header.mVertexBytes != 0) {
        mpVertexCopy = static_cast<u8*>(allocSwingBlock(header.mVertexBytes));
        if (mpVertexCopy != nullptr) std::memcpy(mpVertexCopy, vertices.data(), header.mVertexBytes);
        mpVertexBuffer = nSoftBody::makeVertexBuffer(header.mVertexBytes, nDraw::kUsageStatic, vertices.data());
        if (mpVertexCopy == nullptr || mpVertexBuffer == nullptr) {
            unload();
            return false;
        }
    }
    mRecordNum = header.mRecordNum;
    mVertexBytes = header.mVertexBytes;
    mExtendedFormat = header.mFlags[0] != 0;
    mShadingA = header.mFlags[1] != 0;
    mShadingB = header.mFlags[2] != 0;
    mShadingC = header.mFlags[3] != 0;
    mShadingVariant = header.mVariant;
    mFrequency = header.mFrequency;
    return true;
}

bool rSwingData::save(KxStream& stream) {
    KxBinaryWriter out(&stream, SWING_IO_BUFFER_SIZE, SWING_REFERENCE_CAPACITY);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    out.writeU32(mRecordNum);
    out.writeU32(mVertexBytes);
    for (bool flag : {mExtendedFormat, mShadingA, mShadingB, mShadingC}) out.writeU8(flag ? 1 : 0);
    out.writeU32(mShadingVariant);
    u32 frequency = 0;
    std::memcpy(&frequency, &mFrequency, 4);
    out.writeU32(frequency);
    if (mRecordNum != 0) out.writeBytes(mpRecords, mRecordNum * u32(sizeof(Record)));
    if (mVertexBytes != 0) out.writeBytes(mpVertexCopy, mVertexBytes);
    out.flush();
    return true;
}

void rSwingData::unload() {
    nSoftBody::releaseAndClear(mpVertexBuffer);
    freeSwingBlock(mpRecords);
    freeSwingBlock(mpVertexCopy);
    mpRecords = nullptr;
    mpVertexCopy = nullptr;
    mRecordNum = 0;
    mVertexBytes = 0;
}

bool rSwingData::coversVertices(const Record& record, u32 vertexCount) const {
    const u64 end = u64{record.mVertexOffset} + u64{record.getStride()} * vertexCount;
    return record.getStride() != 0 && end <= mVertexBytes;
}
