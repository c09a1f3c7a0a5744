#pragma once
// rDeformWeightMap ("dwm"): what a soft body needs besides its model. The
// settings of its simulation unit and, per level of detail, fourteen
// textures of rest data (32 texels a row, one texel per simulated vertex)
// and a per-vertex stream telling which texel serves which model vertex,
// followed by per-primitive tables. The whole file is checked against the
// bytes present and the device's limits before anything is made: it loads
// whole or not at all.
#include "app/resource/cResource.h"

namespace nDraw {
class Texture;
class VertexBuffer;
}  // namespace nDraw

struct DeformWeightMapImage;

class rDeformWeightMap : public cResource {
    KX_DECLARE_CLASS(rDeformWeightMap)

public:
    static constexpr u32 MAGIC = 0x004D5744;  // "DWM\0"
    static constexpr u32 VERSION = 0x35;      // only the version's low byte is kept
    static constexpr u32 HEADER_SIZE = 136;
    static constexpr u32 TEXTURE_WIDTH = 32;
    static constexpr u32 LEVEL_TEXTURES = 14;
    static constexpr u32 CONSTRAINT_GROUPS = 8;
    static constexpr u32 POSE_TEXTURES = 4;
    // The simulation unit keeps the level count in 8 bits; the device makes
    // 2D textures of at most this height.
    static constexpr u32 MAX_LEVELS = 255;
    static constexpr u32 MAX_ROWS = 16384;
    // Texel data of one row of 32 texels of each format, and of a level's
    // fourteen textures together.
    static constexpr u32 ROW_BYTES_HALF = 256;
    static constexpr u32 ROW_BYTES_FLOAT = 512;
    static constexpr u32 LEVEL_ROW_BYTES = 4096;
    static constexpr u32 QUAD_BYTES = 32;
    // Draw-layer format codes of the level textures.
    static constexpr u32 FORMAT_RGBA32F = 1;
    static constexpr u32 FORMAT_RGBA16F = 2;

    // The simulation unit's settings, in the order of its set-up, with the
    // defaults of a new map.
    struct Settings {
        bool mGrassWind = false;
        bool mDetailedWind = false;
        bool mPseudoWind = false;
        f32 mWindScalePoint = 80.0f;
        f32 mWindScaleDirection = 10.0f;
        bool mNCollision = false;
        f32 mNCGlobalWeight = 0.0f;
        bool mImageSpaceCollision = false;
        bool mApproxScrSetting = false;  // stored and written back, never applied
        bool mScrCollision = false;
        u32 mSbcType = 0x7fffffff;
        u32 mSbcFilter = 0x3fffffff;
        bool mColliderCollision = false;
        u32 mColliderType = 1;
        u32 mColliderFilter = 0x3fffffff;
        f32 mVtxColSize = 3.0f;
        f32 mAvoidZFight = 1.0f;
        bool mResetRestart = true;
        bool mSimCulling = true;
        f32 mAlpha = 1.0f;
        u32 mMaxIterate = 1;
        f32 mGravity[3] = {0.0f, -980.0f, 0.0f};
        f32 mWeightOffset = 0.0f;
        f32 mWorldCoeffTrans = 1.0f;
        f32 mWorldCoeffRot = 1.0f;
        s32 BaseJointNo = -1;
        u32 mWindGroupMask = 0xffffffff;
        f32 mSoundThreashold = 100.0f;
        bool mLocalOnly = false;
    };

    struct Level {
        u32 mVertexNum = 0;
        u32 mRowNum = 0;
        u32 mLevelParam = 0;
        nDraw::Texture* mpInitTexture = nullptr;
        nDraw::Texture* mpConstraintTexture[CONSTRAINT_GROUPS] = {};
        nDraw::Texture* mpPoseTexture[POSE_TEXTURES] = {};
        nDraw::Texture* mpForceTexture = nullptr;
        void* mpReserved = nullptr;
        nDraw::VertexBuffer* mpVertexBuffer = nullptr;

        // Level texture k in file order: 0 init, 1-8 constraint, 9-12 pose,
        // 13 force.
        nDraw::Texture*& texture(u32 k);
        nDraw::Texture* texture(u32 k) const { return const_cast<Level*>(this)->texture(k); }
        // Rows and a stream were stored, so its textures and buffer exist; a
        // level without is not simulated.
        bool isSimulated() const { return mRowNum != 0 && mpVertexBuffer != nullptr; }
        u32 getStreamSize() const;
    };

    // The draw-layer format and bytes per row of level texture k.
    static u32 textureFormat(u32 k);
    static u32 textureRowBytes(u32 k);

    rDeformWeightMap();
    ~rDeformWeightMap() override;

    const char* getExtension() override { return "dwm"; }
    bool load(KxStream& stream) override;
    // The layout load reads, byte for byte; true.
    bool save(KxStream& stream) override;
    // Releases every texture, buffer and table; the settings, magic and
    // version stay.
    void unload() override;

    u32 getLevelNum() const { return mLevelNum; }
    // The records held: max(level count, 1) once loaded, else 0.
    u32 getLevelRecordNum() const { return mpLevel != nullptr ? (mLevelNum != 0 ? mLevelNum : 1) : 0; }
    const Level* getLevel(u32 index) const { return index < getLevelRecordNum() ? &mpLevel[index] : nullptr; }
    // Primitive `index`'s soft flag and stream offset; 0 outside the table.
    u32 getPrimSimFlag(u32 index) const { return index < mPrimNum ? mpPrimSimFlag[index] : 0; }
    u32 getPrimVertexOffset(u32 index) const { return index < mPrimNum ? mpPrimVertexOffset[index] : 0; }

    Settings mSettings;
    u32 mMagic = MAGIC;
    u8 mVersion = VERSION;
    u32 mLevelNum = 0;
    Level* mpLevel = nullptr;
    nDraw::VertexBuffer* mpQuadVertexBuffer = nullptr;
    u32 mVertexStride = 0;
    u32 mAuxDataNum = 0;
    u32* mpAuxData = nullptr;
    u32 mPrimNum = 0;
    u32* mpPrimSimFlag = nullptr;
    u32* mpPrimVertexOffset = nullptr;

private:
    bool build(const DeformWeightMapImage& image);
    void releaseLevels();
};
