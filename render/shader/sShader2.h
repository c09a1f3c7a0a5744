#pragma once
// sShader2: the shader system. It loads the shader package (rShader2), gives
// every object its slot number and identity (slot in bits 0-11, the low 20
// bits of the name's kxCrc32 in bits 12-31), keeps the default value of every
// slot in the default slot table that draw contexts and materials copy, makes
// one device constant buffer per sized constant-buffer object, finds the
// output-encoding functions and the reference-target pairs, and loads the
// compiled packages of the root and of the current area.
#include <string>
#include <vector>

#include "app/unit/cSystem.h"
#include "render/shader/ShaderObject.h"

class cArea;
class cProgramMemo;
struct KxShaderProgram;
class cResource;
class rShader2;
namespace nDraw {
class MaterialNull;
}
namespace nGpu {
class Buffer;
class VertexShader;
class PixelShader;
class GeometryShader;
class HullShader;
class DomainShader;
class ComputeShader;
class InputLayout;
}  // namespace nGpu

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
    // Puts a compiled package (its reference is taken over) into a package
    // slot, releasing the one there; the caller scans for conflicts.
    void setPackageSlot(u32 index, cResource* package);
    void changeArea(cArea* area);
    void setDynamicShaderLoading(bool on);
    bool getDynamicShaderLoading() const { return mDynamicShaderLoading; }

    rShader2* getPackage() const { return mpShader; }
    u32 getObjectNum() const { return mObjectNum; }
    u32 getPackageId() const { return mPackageId; }
    // Slot 0 holds no object.
    nShader::Object* getObject(u32 slot) const { return slot != 0 && slot < mObjectNum ? mpObjectTable[slot] : nullptr; }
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

    // ---- Program keys ----
    static constexpr u32 KEY_WORD_MAX = 256;
    static constexpr u32 KEY_DEPTH_MAX = 64;
    static constexpr u32 KEY_VISIT_MAX = 4096;
    static constexpr u32 STREAM_NUM = 4;
    struct ProgramKey {
        bool mValid;  // false when the words overflow: the request is a miss
        u32 mFnv;
        u32 mCrc;
        u64 whole() const { return u64{mCrc} << 32 | mFnv; }
    };
    // The key words of a pass: stream layouts, encoding, then the stages in
    // the order vertex, hull, domain, geometry, pixel, compute. Answers the
    // number of words, or -1 when they do not fit.
    s32 buildKeyWords(const nShader::Pass& pass, const Slot* slots, const u32 layouts[STREAM_NUM], u32 encoding,
                      u32 (&words)[KEY_WORD_MAX]) const;
    // The FNV part of the pass's key; the CRC part too when `crc` is given.
    ProgramKey computeProgramKey(const nShader::Pass& pass, const Slot* slots, const u32 layouts[STREAM_NUM],
                                 u32 encoding, bool withCrc) const;
    // Appends the words of `identity` and its bound children from `out` on;
    // answers the end of the words, or null when they do not fit in
    // [out, end), nest deeper than KEY_DEPTH_MAX or take more than
    // KEY_VISIT_MAX visits (bound functions may form cycles).
    u32* collectKeyWords(u32 identity, const Slot* slots, u32* out, u32* end) const;
    static u32 hashKeyWordsFnv(const u32* words, u32 count);
    static u32 hashKeyWordsCrc(const u32* words, u32 count);
    // "sc\<platform>\<area or root>\<crc><fnv>" into `text`.
    void makeCachePath(char* text, u32 size, const char* area, u64 key);
    // Writes the reference replacements into `slots`, keeping what they
    // replaced in `save`; the undo puts it back.
    void applyReferenceTargets(Slot* slots, Slot (&save)[REFERENCE_TARGET_NUM]) const;
    void undoReferenceTargets(Slot* slots, const Slot (&save)[REFERENCE_TARGET_NUM]) const;

    // ---- Device shaders and input layouts ----
    static constexpr u32 LAYOUT_ELEMENT_MAX = 16;
    // The device shader of a code record; null for a null record, a record
    // without code or no device. Nothing is cached or checked.
    nGpu::VertexShader* createVertexShader(const nShader::CodeRecord* record);
    nGpu::PixelShader* createPixelShader(const nShader::CodeRecord* record);
    nGpu::GeometryShader* createGeometryShader(const nShader::CodeRecord* record);
    nGpu::HullShader* createHullShader(const nShader::CodeRecord* record);
    nGpu::DomainShader* createDomainShader(const nShader::CodeRecord* record);
    nGpu::ComputeShader* createComputeShader(const nShader::CodeRecord* record);
    // The device input layout of the four streams' layout objects for the
    // vertex code: elements renamed by their running number (POSITION,
    // NORMAL, TANGENT, BINORMAL, TEXCOORD0-11), their input slot the stream.
    nGpu::InputLayout* createInputLayout(const u32 layouts[STREAM_NUM], const nShader::CodeRecord* vertex);

    // ---- Built programs and the device-object cache ----
    static constexpr u32 PROGRAM_BINDING_MAX = 512;
    enum CacheKind : u32 {
        CACHE_VERTEX = 1, CACHE_PIXEL = 2, CACHE_GEOMETRY = 3, CACHE_INPUT_LAYOUT = 4,
        CACHE_HULL = 6, CACHE_DOMAIN = 7, CACHE_COMPUTE = 8,
    };
    static constexpr u32 AREA_BIT = 0x80000000u;
    struct CacheEntry {
        void* mpObject;
        u32 mKindWord;  // bits 0-15 kind, bit 31 area bit
        u32 mId;        // code id, or the input-layout key
    };
    struct ProgramEntry {
        KxShaderProgram* mpProgram;
        u32 mKindWord;  // 5, bit 31 area bit
        u32 mSpare;
        u64 mData;
        u64 mKey;  // the program key it was built for (0: none), so it is found again
    };
    // The binding words and object list a program collects stage by stage.
    struct ProgramBuild {
        u32 mBindings[PROGRAM_BINDING_MAX];
        u32 mBindingNum;
        u32 mObjects[PROGRAM_BINDING_MAX];
        u32 mObjectNum;
        u32 mFlags;
        bool mOverflow;
    };
    // A program from code records (any may be null) and a stream-layout
    // block (four identities and the layout hash), entered in the program
    // list; null when the list is full or the bindings leave the device's
    // registers or the 512 words.
    KxShaderProgram* buildProgram(u64 data, const nShader::CodeRecord* vertex, const nShader::CodeRecord* geometry,
                                  const nShader::CodeRecord* pixel, const u32 layoutBlock[5],
                                  const nShader::CodeRecord* hull, const nShader::CodeRecord* domain,
                                  const nShader::CodeRecord* compute, bool area);
    // The stage's binding words from the code's reflection table; the pixel
    // stage also sets the program flags. Answers the words written.
    u32 reflectBindings(ProgramBuild& build, const nShader::CodeRecord* record, u32& summary, u32 stage);
    nGpu::InputLayout* createInputLayoutCached(const u32 layoutBlock[5], const nShader::CodeRecord* vertex, bool area);
    void releaseCacheEntry(CacheEntry& entry);
    const CacheEntry& getCacheEntry(u32 index) const { return mCache[index]; }
    // A program built earlier for the whole key; null when none was.
    const KxShaderProgram* findBuiltProgram(u64 key) const;
    const ProgramEntry& getProgramEntry(u32 index) const { return mPrograms[index]; }

    // ---- Program resolution ----
    // The program of a technique's pass for the slot table, stream layouts
    // and output encoding, else the fallback technique's pass 0; null when
    // neither is found. `slots` is changed during the call and restored.
    // A draw context hands in its memo of earlier answers.
    const KxShaderProgram* resolveProgram(u32 technique, u32 pass, Slot* slots, const u32 layouts[STREAM_NUM],
                                          u32 encoding, u32 fallback, cProgramMemo* memo = nullptr);
    // The first hit of the root, area and further packages, in that order.
    const KxShaderProgram* findProgramInPackages(u64 key) const;
    const KxShaderProgram* findProgramInPackages32(u32 key) const;
    bool isConflict(u32 key) const;
    // Pass `pass` of the technique in the identity's slot; null when the slot
    // holds no technique or the pass does not exist.
    const nShader::Pass* findPass(u32 technique, u32 pass) const;

    // ---- Program requests and cache files ----
    static constexpr u32 DIGEST_SIZE = 20;
    static constexpr u32 STAMP_MAX = 1u << 16;
    // 1 when the request's key, recomputed over the default slots with its
    // entries applied, equals its stored key; 0 otherwise. Identities must
    // be those of the loaded package.
    u32 validateRequest(const nShader::ProgramRequest& request) const;
    // The digest of the stamps the request depends on (each function after
    // its dependencies); false when the walk nests too deep or too long.
    bool digestRequest(const nShader::ProgramRequest& request, u8 (&digest)[DIGEST_SIZE], u32 platform) const;
    // The request of a draw: what differs from the defaults in `slots`
    // below the pass's stage functions. Freed with freeRequest; null when
    // the pass does not exist or no memory is left.
    nShader::ProgramRequest* buildRequest(u64 key, u32 technique, u32 pass, const Slot* slots,
                                          const u32 layouts[STREAM_NUM], u32 encoding) const;
    static void freeRequest(nShader::ProgramRequest* request);
    // An upper bound of the entries below a function identity.
    u32 countRequestEntries(u32 identity, const Slot* slots) const;
    void collectRequestEntries(u32 identity, const Slot* slots, nShader::ProgramRequest& request, u32 capacity) const;
    // "[SHADERKEY]:platform\name:key-kind-size-entries:technique-pass:layouts:encoding" and the entries.
    std::string formatRequestText(const nShader::ProgramRequest& request, const char* name);
    // In dynamic mode, the request text of every program no package or
    // cache file has is appended to this host file; an empty path turns it off.
    void setRequestLog(const char* hostPath) { mRequestLog = hostPath != nullptr ? hostPath : ""; }
    const std::string& getRequestLog() const { return mRequestLog; }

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
    const KxShaderProgram* findWithReferenceTargets(const nShader::Pass& pass, Slot* slots,
                                                    const u32 layouts[STREAM_NUM], u32 encoding, u64 key) const;
    // The packages' answer for a key, through the memo when there is one.
    const KxShaderProgram* searchPackages(cProgramMemo* memo, u64 key, bool whole) const;
    void* findCached(u32 kind, u32 id, bool area) const;
    void* enterCached(u32 kind, u32 id, bool area, void* object);
    void* cachedShader(u32 stage, const nShader::CodeRecord* record, bool area);
    void addBinding(ProgramBuild& build, u32 slot, u32 bindPoint);
    void freePrograms();
    void releaseAreaObjects();
    void releaseCache();
    void applyRequestEntries(const nShader::ProgramRequest& request, Slot* slots) const;
    bool collectStamps(const nShader::Object* object, const Slot* slots, std::string& stamps, u32 depth) const;
    u32 countRequestEntriesAt(u32 identity, const Slot* slots, u32 depth, u32& visits) const;
    void collectRequestEntriesAt(u32 identity, const Slot* slots, nShader::ProgramRequest& request, u32 capacity,
                                 u32 depth, u32& visits) const;
    const KxShaderProgram* loadFromCache(const nShader::Technique& technique, u64 key, const char* path);
    void logMissingRequest(u64 key, u32 technique, u32 pass, const Slot* slots, const u32 layouts[STREAM_NUM],
                           u32 encoding);
    const KxShaderProgram* resolveDynamic(u32 technique, u32 pass, Slot* slots,
                                          const u32 layouts[STREAM_NUM], u32 encoding, u32 fallback);
    u32* collectKeyWordsAt(u32 identity, const Slot* slots, u32* out, u32* end, u32 depth, u32& visits) const;

    static sShader2* mpInstance;

    rShader2* mpShader = nullptr;
    nShader::Object* const* mpObjectTable = nullptr;
    IndexRecord* mpObjectIndex = nullptr;
    u32* mpHashOrder = nullptr;  // the slots that hold objects, by name hash
    u32 mHashOrderNum = 0;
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
    CacheEntry mCache[CACHE_NUM] = {};
    ProgramEntry mPrograms[PROGRAM_NUM] = {};
    u32 mConflictSIDNum = 0;
    std::string mRequestLog;
    std::vector<u64> mLoggedRequests;
};
