#pragma once
// sShader2: the shader system. It loads the shader package (rShader2), gives
// every object its slot number and identity (slot in bits 0-11, the low 20
// bits of the name's kxCrc32 in bits 12-31), keeps the default value of every
// slot in the default slot table that draw contexts and materials copy, makes
// one device constant buffer per sized constant-buffer object, finds the
// output-encoding functions and the reference-target pairs, and loads the
// compiled packages of the root and of the current area.
#include "app/unit/cSystem.h"
#include "render/shader/ShaderObject.h"

class cArea;
class cResource;
class rShader2;
namespace nDraw {
class MaterialNull;
}
namespace nGpu {
class Buffer;
}

class sShader2 : public cSystem {
    KX_DECLARE_CLASS(sShader2)

public:
    static constexpr u32 SLOT_NUM = 4096;
    static constexpr u32 CACHE_NUM = 8192;
    static constexpr u32 PROGRAM_NUM = 8192;
    static constexpr u32 OUTPUT_ENCODE_NUM = 14;
    static constexpr u32 REFERENCE_TARGET_NUM = 8;
    static constexpr u32 PACKAGE_SLOT_NUM = 10;
    static constexpr u32 CONFLICT_NUM = 1024;
    static constexpr u32 AREA_NAME_SIZE = 260;
    static constexpr u32 CHILD_GROUP_MAX = 63;
    static constexpr u32 DEFAULT_PLATFORM = 5;
    static constexpr const char* DEFAULT_PACKAGE = "system\\shader\\ShaderPackage";

    // A parameter slot: value pointer, identity word, spare.
    struct Slot {
        const void* mpValue;
        u32 mWord;
        u32 mSpare;
    };
    static_assert(sizeof(Slot) == 16);

    // Per slot: bits 0-19 name hash, 20-25 function children, 26-31 other
    // children; the child list (function children first) of a function.
    struct IndexRecord {
        u32 mWord;
        const u16* mpChildren;

        u32 getHash() const { return mWord & 0xFFFFF; }
        u32 getFunctionChildNum() const { return mWord >> 20 & 0x3F; }
        u32 getOtherChildNum() const { return mWord >> 26; }
    };

    struct ReferenceTarget {
        u32 mSlot;  // the function slot to change (0 when its function is unknown)
        Slot mMatch;
        Slot mReplace;
    };

    sShader2();
    sShader2(const char* packagePath, bool loadRoot);
    ~sShader2() override;
    static sShader2* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    virtual u32 getPlatformId();
    // The platform's folder name; -1 names the current platform.
    virtual const char* getPlatformName(s32 platform);
    virtual const char* getShaderTag();

    // Identity of the first object, from slot 1 up, named exactly `name`; 0 when none.
    u32 findObjectByName(const char* name) const;
    // The full identity of the object whose name hash is bits 12-31 of `identity`; 0 when none.
    u32 findObjectById(u32 identity) const;
    u32 getIdentity(u32 slot) const;

    // The default values, the device buffers and the tables from `package`.
    void setupObjects(rShader2* package);
    void buildObjectIndex();
    // The compiled package of the root (null name) or of an area; null
    // while its archive does not exist.
    cResource* loadPackage(const char* name);
    void scanPackageConflicts();
    void changeArea(cArea* area);
    void setDynamicShaderLoading(bool on);
    bool getDynamicShaderLoading() const { return mDynamicShaderLoading; }

    rShader2* getPackage() const { return mpShader; }
    u32 getObjectNum() const { return mObjectNum; }
    u32 getPackageId() const { return mPackageId; }
    nShader::Object* getObject(u32 slot) const { return slot < mObjectNum ? mpObjectTable[slot] : nullptr; }
    const IndexRecord* getObjectIndex() const { return mpObjectIndex; }
    const Slot* getDefaultSlots() const { return mDefaultSlots; }
    nGpu::Buffer* getConstantBuffer(u32 slot) const { return slot < SLOT_NUM ? mpConstantBuffer[slot] : nullptr; }
    u32 getOutputEncodeSlot(u32 encoding) const { return encoding < 16 ? mOutputEncode[encoding] : 0; }
    u32 getReferenceTargetNum() const { return mReferenceTargetNum; }
    const ReferenceTarget& getReferenceTarget(u32 index) const { return mReferenceTargets[index]; }
    nDraw::MaterialNull* getDefaultMaterial() const { return mpDefaultMaterial; }
    cResource* getPackageSlot(u32 index) const { return index < PACKAGE_SLOT_NUM ? mpPackages[index] : nullptr; }
    const char* getAreaName() const { return mAreaName; }
    u32 getConflictSIDNum() const { return mConflictSIDNum; }
    bool isSRGB() const { return mSRGB; }

    // Adds a key to the conflict list unless it is there or the list is full.
    void addConflict(u32 key);

    u32 mShaderNum = 0;
    u32 mCacheNum = 0;
    bool mTraceHLSLCode = false;
    bool mTracePreHLSLCode = false;
    bool mTracePreAssemblyCode = false;
    bool mUseReferenceShader = true;
    bool mRequestOptimalShader = true;
    u32 mDuplicatedShader = 0;

private:
    void clearObjects();
    void setDefaultValue(u32 slot, nShader::Object* object);
    void releaseDefaultValue(u32 slot);
    void createConstantBuffer(u32 slot, const nShader::ConstantBuffer* buffer);
    // The state or input-layout object of a description; null when the
    // description is refused or the object cannot be made.
    const void* createStateObject(const nShader::Object* object);
    static void releaseStateObject(u32 kind, const void* value);
    void findOutputEncodings();
    void findReferenceTargets();
    void addReferencePairs(u32 slot, const char* text);
    void addReferenceTarget(u32 slot, const char* left, u32 leftLength, const char* right, u32 rightLength);
    void freeObjectIndex();
    void checkHashConflicts() const;
    void releasePackages();

    static sShader2* mpInstance;

    rShader2* mpShader = nullptr;
    nShader::Object* const* mpObjectTable = nullptr;
    IndexRecord* mpObjectIndex = nullptr;
    u32* mpHashOrder = nullptr;
    u16* mpChildPool = nullptr;
    u32 mObjectNum = 0;
    bool mDynamicShaderLoading = false;
    Slot mDefaultSlots[SLOT_NUM] = {};
    u32 mPackageId = 0;
    nDraw::MaterialNull* mpDefaultMaterial = nullptr;
    u32 mOutputEncode[16] = {};
    u32 mReferenceTargetNum = 0;
    ReferenceTarget mReferenceTargets[REFERENCE_TARGET_NUM] = {};
    bool mSRGB = false;
    cResource* mpPackages[PACKAGE_SLOT_NUM] = {};
    char mAreaName[AREA_NAME_SIZE] = {};
    nGpu::Buffer* mpConstantBuffer[SLOT_NUM] = {};
    u32 mConflictSID[CONFLICT_NUM] = {};
    u32 mConflictSIDNum = 0;
};
