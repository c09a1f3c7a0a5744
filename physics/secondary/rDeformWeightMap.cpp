#include "physics/secondary/rDeformWeightMap.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryBlock.h"
#include "core/object/KxDefineClass.h"
#include "physics/secondary/SoftBodyDeviceObjects.h"

KX_DEFINE_CLASS(rDeformWeightMap, cResource, 0);


using Settings = rDeformWeightMap::Settings;

// The file's contents, read and checked whole before any device object is made.
struct DeformWeightMapImage {
    struct LevelBytes {
        u32 mVertexNum = 0;
        u32 mRowNum = 0;
        u32 mLevelParam = 0;
        u32 mStreamSize = 0;
        KxTemporaryBlock mTexels;  // the fourteen textures in file order
        KxTemporaryBlock mStream;
    };
    Settings mSettings;
    u32 mLevelNum = 0;
    std::vector<LevelBytes> mLevels;
    u32 mVertexStride = 0;
    u32 mAuxDataNum = 0;
    KxTemporaryBlock mAuxData;
    u32 mPrimNum = 0;
    KxTemporaryBlock mPrimTables;  // the flags, then the offsets
};

namespace {

constexpr u32 IO_BUFFER_SIZE = 4096;
constexpr s32 LOCK_READ = 1;

// The settings in file order: where each 32-bit word lives and whether it is
// a boolean (true when not 0, written as 0 or 1).
struct SettingWord {
    u32 mOffset;
    bool mIsBool;
};
#define KX_DWM_WORD(field, isBool) SettingWord{u32(offsetof(Settings, field)), isBool}
constexpr SettingWord SETTING_WORDS[] = {
    KX_DWM_WORD(mGrassWind, true),          KX_DWM_WORD(mDetailedWind, true),
    KX_DWM_WORD(mPseudoWind, true),         KX_DWM_WORD(mWindScalePoint, false),
    KX_DWM_WORD(mWindScaleDirection, false), KX_DWM_WORD(mNCollision, true),
    KX_DWM_WORD(mNCGlobalWeight, false),    KX_DWM_WORD(mImageSpaceCollision, true),
    KX_DWM_WORD(mApproxScrSetting, true),   KX_DWM_WORD(mScrCollision, true),
    KX_DWM_WORD(mSbcType, false),           KX_DWM_WORD(mSbcFilter, false),
    KX_DWM_WORD(mColliderCollision, true),  KX_DWM_WORD(mColliderType, false),
    KX_DWM_WORD(mColliderFilter, false),    KX_DWM_WORD(mVtxColSize, false),
    KX_DWM_WORD(mResetRestart, true),       KX_DWM_WORD(mSimCulling, true),
    KX_DWM_WORD(mAlpha, false),             KX_DWM_WORD(mMaxIterate, false),
    KX_DWM_WORD(mGravity[0], false),        KX_DWM_WORD(mGravity[1], false),
    KX_DWM_WORD(mGravity[2], false),        KX_DWM_WORD(mWeightOffset, false),
    KX_DWM_WORD(mAvoidZFight, false),       KX_DWM_WORD(mWorldCoeffTrans, false),
    KX_DWM_WORD(mWorldCoeffRot, false),     KX_DWM_WORD(BaseJointNo, false),
    KX_DWM_WORD(mWindGroupMask, false),     KX_DWM_WORD(mSoundThreashold, false),
    KX_DWM_WORD(mLocalOnly, true),
};
#undef KX_DWM_WORD
static_assert(8 + sizeof(SETTING_WORDS) / sizeof(SettingWord) * 4 + 4 == rDeformWeightMap::HEADER_SIZE);

void readSettings(KxBoundedReader& in, Settings& settings) {
    auto* base = reinterpret_cast<u8*>(&settings);
    for (const SettingWord& word : SETTING_WORDS) {
        const u32 value = in.readU32();
        if (word.mIsBool) *reinterpret_cast<bool*>(base + word.mOffset) = value != 0;
        else std::memcpy(base + word.mOffset, &value, 4);
    }
}

void writeSettings(KxBinaryWriter& out, const Settings& settings) {
    const auto* base = reinterpret_cast<const u8*>(&settings);
    for (const SettingWord& word : SETTING_WORDS) {
        u32 value = 0;
        if (word.mIsBool) value = *reinterpret_cast<const bool*>(base + word.mOffset) ? 1 : 0;
        else std::memcpy(&value, base + word.mOffset, 4);
        out.writeU32(value);
    }
}

// Exactly `size` bytes into a new block; false when the data or the memory
// falls short. Zero bytes leave the block empty.
bool readBlock(KxBoundedReader& in, KxTemporaryBlock& block, u64 size) {
    if (size == 0) return true;
    if (size > in.remaining() || size > 0xFFFFFFFFu || !block.allocate(size)) return false;
    return in.read(block.data(), static_cast<u32>(size));
}

bool readLevel(KxBoundedReader& in, DeformWeightMapImage::LevelBytes& level) {
    level.mVertexNum = in.readU32();
    level.mRowNum = in.readU32();
    level.mLevelParam = in.readU32();
    if (in.hasFailed() || level.mRowNum > rDeformWeightMap::MAX_ROWS) return false;
    if (!readBlock(in, level.mTexels, u64{level.mRowNum} * rDeformWeightMap::LEVEL_ROW_BYTES)) return false;
    level.mStreamSize = in.readU32();
    return !in.hasFailed() && readBlock(in, level.mStream, level.mStreamSize);
}

bool readImage(KxBoundedReader& in, DeformWeightMapImage& image) {
    readSettings(in, image.mSettings);
    image.mLevelNum = in.readU32();
    if (in.hasFailed() || image.mLevelNum > rDeformWeightMap::MAX_LEVELS) return false;
    image.mLevels.resize(image.mLevelNum != 0 ? image.mLevelNum : 1);
    for (DeformWeightMapImage::LevelBytes& level : image.mLevels) {
        if (!readLevel(in, level)) return false;
    }
    image.mVertexStride = in.readU32();
    image.mAuxDataNum = in.readU32();
    if (in.hasFailed() || !readBlock(in, image.mAuxData, u64{image.mAuxDataNum} * 4)) return false;
    image.mPrimNum = in.readU32();
    return !in.hasFailed() && readBlock(in, image.mPrimTables, u64{image.mPrimNum} * 8);
}

// The bytes the stream holds from its position on, or no bound when it does
// not say.
u64 bytesAhead(KxStream& stream) {
    const u32 size = stream.getSize();
    const u32 position = stream.tell();
    return size > position ? u64{size - position} : KxBoundedReader::UNLIMITED;
}

// A block of the class allocator; null for none.
void* allocFromClass(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&rDeformWeightMap::DTI);
    return size != 0 && allocator != nullptr ? allocator->allocTagged(size, 16, rDeformWeightMap::DTI.getId()) : nullptr;
}

void freeToClass(void* block) {
    KxAllocator* allocator = kxAllocatorOf(&rDeformWeightMap::DTI);
    if (block != nullptr && allocator != nullptr) allocator->free(block);
}

// `count` words copied into a new class block; true also for none.
bool copyWords(u32*& out, const void* words, u32 count) {
    if (count == 0) return true;
    out = static_cast<u32*>(allocFromClass(u64{count} * 4));
    if (out == nullptr) return false;
    std::memcpy(out, words, u64{count} * 4);
    return true;
}

// The texture's rows, or zeros of their length when it cannot be read back.
void writeTexture(KxBinaryWriter& out, nDraw::Texture* texture, u32 rows, u32 rowBytes) {
    KxTemporaryBlock block(u64{rows} * rowBytes);
    if (block.data() == nullptr) return;
    std::memset(block.data(), 0, block.size());
    if (texture != nullptr) {
        const nDraw::Texture::LockedRect locked = texture->lock(0, LOCK_READ, nullptr);
        if (locked.mpData != nullptr) {
            for (u32 row = 0; row < rows; ++row) {
                std::memcpy(block.data() + u64{row} * rowBytes,
                            static_cast<const u8*>(locked.mpData) + u64{row} * locked.mRowPitch, rowBytes);
            }
            texture->unlock(0);
        }
    }
    out.writeBytes(block.data(), static_cast<u32>(block.size()));
}

void writeStream(KxBinaryWriter& out, nDraw::VertexBuffer* buffer, u32 size) {
    out.writeU32(size);
    if (size == 0) return;
    const void* bytes = buffer != nullptr ? buffer->lock(LOCK_READ) : nullptr;
    if (bytes != nullptr) {
        out.writeBytes(bytes, size);
        buffer->unlock();
        return;
    }
    KxTemporaryBlock zeros(size);
    if (zeros.data() == nullptr) return;
    std::memset(zeros.data(), 0, size);
    out.writeBytes(zeros.data(), size);
}

}  // namespace

nDraw::Texture*& rDeformWeightMap::Level::texture(u32 k) {
    if (k == 0) return mpInitTexture;
    if (k <= CONSTRAINT_GROUPS) return mpConstraintTexture[k - 1];
    if (k <= CONSTRAINT_GROUPS + POSE_TEXTURES) return mpPoseTexture[k - 1 - CONSTRAINT_GROUPS];
    return mpForceTexture;
}

u32 rDeformWeightMap::Level::getStreamSize() const { return mpVertexBuffer != nullptr ? mpVertexBuffer->mSize : 0; }

u32 rDeformWeightMap::textureFormat(u32 k) { return k == 10 || k == 11 ? FORMAT_RGBA32F : FORMAT_RGBA16F; }

u32 rDeformWeightMap::textureRowBytes(u32 k) {
    return textureFormat(k) == FORMAT_RGBA32F ? ROW_BYTES_FLOAT : ROW_BYTES_HALF;
}

rDeformWeightMap::rDeformWeightMap() { mAttr = ATTR_NATIVE | ATTR_CAN_CREATE_EMPTY | ATTR_CLASS_02; }

rDeformWeightMap::~rDeformWeightMap() { rDeformWeightMap::unload(); }

bool rDeformWeightMap::load(KxStream& stream) {
    unload();
    DeformWeightMapImage image;
    bool read = false;
    {
        KxBinaryReader reader(&stream, IO_BUFFER_SIZE);
        KxBoundedReader in(reader, bytesAhead(stream));
        mMagic = in.readU32();
        mVersion = static_cast<u8>(in.readU32());
        if (in.hasFailed() || mMagic != MAGIC || mVersion != VERSION) return false;
        read = readImage(in, image);
    }
    return read && build(image);
}

bool rDeformWeightMap::build(const DeformWeightMapImage& image) {
    const u32 records = static_cast<u32>(image.mLevels.size());
    mpLevel = static_cast<Level*>(allocFromClass(u64{records} * sizeof(Level)));
    if (mpLevel == nullptr) return false;
    for (u32 i = 0; i < records; ++i) ::new (&mpLevel[i]) Level();
    mLevelNum = image.mLevelNum;
    bool made = true;
    for (u32 i = 0; i < records && made; ++i) {
        const DeformWeightMapImage::LevelBytes& bytes = image.mLevels[i];
        Level& level = mpLevel[i];
        level.mVertexNum = bytes.mVertexNum;
        level.mRowNum = bytes.mRowNum;
        level.mLevelParam = bytes.mLevelParam;
        // The device refuses zero sizes: nothing is made of an empty part.
        const char* texels = bytes.mTexels.data();
        for (u32 k = 0; k < LEVEL_TEXTURES && bytes.mRowNum != 0 && made; ++k) {
            level.texture(k) = nSoftBody::makeTexture(TEXTURE_WIDTH, bytes.mRowNum, textureFormat(k), nDraw::kUsageStatic, texels);
            texels += u64{bytes.mRowNum} * textureRowBytes(k);
            made = level.texture(k) != nullptr;
        }
        if (made && bytes.mStreamSize != 0) {
            level.mpVertexBuffer = nSoftBody::makeVertexBuffer(bytes.mStreamSize, nDraw::kUsageDynamic, bytes.mStream.data());
            made = level.mpVertexBuffer != nullptr;
        }
    }
    static constexpr f32 corners[8] = {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f};
    mpQuadVertexBuffer = made ? nSoftBody::makeVertexBuffer(QUAD_BYTES, nDraw::kUsageStatic, corners) : nullptr;
    made = mpQuadVertexBuffer != nullptr;
    const char* tables = image.mPrimTables.data();
    made = made && copyWords(mpAuxData, image.mAuxData.data(), image.mAuxDataNum) &&
           copyWords(mpPrimSimFlag, tables, image.mPrimNum) &&
           copyWords(mpPrimVertexOffset, tables + u64{image.mPrimNum} * 4, image.mPrimNum);
    if (!made) {
        unload();
        return false;
    }
    mSettings = image.mSettings;
    mVertexStride = image.mVertexStride;
    mAuxDataNum = image.mAuxDataNum;
    mPrimNum = image.mPrimNum;
    return true;
}

bool rDeformWeightMap::save(KxStream& stream) {
    KxBinaryWriter out(&stream, IO_BUFFER_SIZE, 0);
    out.writeU32(mMagic);
    out.writeU32(mVersion);
    writeSettings(out, mSettings);
    out.writeU32(mLevelNum);
    const u32 records = mLevelNum != 0 ? mLevelNum : 1;
    for (u32 i = 0; i < records; ++i) {
        const Level empty;
        const Level& level = mpLevel != nullptr ? mpLevel[i] : empty;
        out.writeU32(level.mVertexNum);
        out.writeU32(level.mRowNum);
        out.writeU32(level.mLevelParam);
        for (u32 k = 0; k < LEVEL_TEXTURES && level.mRowNum != 0; ++k) {
            writeTexture(out, level.texture(k), level.mRowNum, textureRowBytes(k));
        }
        writeStream(out, level.mpVertexBuffer, level.getStreamSize());
    }
    out.writeU32(mVertexStride);
    out.writeU32(mAuxDataNum);
    if (mAuxDataNum != 0) out.writeBytes(mpAuxData, mAuxDataNum * 4);
    out.writeU32(mPrimNum);
    if (mPrimNum != 0) {
        out.writeBytes(mpPrimSimFlag, mPrimNum * 4);
        out.writeBytes(mpPrimVertexOffset, mPrimNum * 4);
    }
    out.flush();
    return true;
}

void rDeformWeightMap::releaseLevels() {
    if (mpLevel == nullptr) return;
    for (u32 i = getLevelRecordNum(); i-- > 0;) {
        Level& level = mpLevel[i];
        for (u32 k = 0; k < LEVEL_TEXTURES; ++k) nSoftBody::releaseAndClear(level.texture(k));
        level.mpReserved = nullptr;
        nSoftBody::releaseAndClear(level.mpVertexBuffer);
        level.~Level();
    }
    freeToClass(mpLevel);
    mpLevel = nullptr;
}

void rDeformWeightMap::unload() {
    releaseLevels();
    nSoftBody::releaseAndClear(mpQuadVertexBuffer);
    freeToClass(mpAuxData);
    freeToClass(mpPrimSimFlag);
    freeToClass(mpPrimVertexOffset);
    mpAuxData = mpPrimSimFlag = mpPrimVertexOffset = nullptr;
    mLevelNum = 0;
    mAuxDataNum = 0;
    mVertexStride = 0;
    mPrimNum = 0;
}
