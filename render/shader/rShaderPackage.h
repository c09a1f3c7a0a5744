#pragma once
// rShaderPackage: a compiled shader package ("spkg"), the finished programs
// of one shader-package build with a hash table from program keys to them.
// The loader checks every offset, count and index of the table block before
// it turns the program entries into program records in place; a program
// whose bindings address registers or bound values out of range is refused
// and never answered.
#include "app/resource/cResource.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/ShaderObject.h"

class rShaderPackage : public cResource {
    KX_DECLARE_CLASS(rShaderPackage)

public:
    static constexpr u32 ATTRIBUTES = 0x10;
    static constexpr u32 MAGIC = 0x004B5053;  // "SPK\0"
    static constexpr u16 VERSION = 39;
    static constexpr u32 HEADER_SIZE = 48;
    static constexpr u32 BUCKET_NUM = 4096;
    static constexpr u32 ENTRIES_OFFSET = 0x8050;
    static constexpr u32 ENTRY_SIZE = 112;
    static constexpr u32 NODE_SIZE = 16;
    static constexpr u32 LAYOUT_ENTRY_SIZE = 32;
    static constexpr u32 CODE_RECORD_SIZE = 16;
    static constexpr u32 NO_KEY32 = 0x80000000u;

    struct Header {
        u32 mMagic;
        u32 mPackageId;
        u16 mVersion;
        u16 mShaderNum;
        u16 mCodeNum[KxShaderProgram::STAGE_COUNT];  // vertex, pixel, geometry, hull, domain, compute
        u16 mInputLayoutNum;
        u16 mUnused0;
        u32 mShaderTableNum;
        u32 mUnused1;
        u32 mBodySize;
        u64 mTableSize;
    };
    static_assert(sizeof(Header) == HEADER_SIZE);

    struct Node {
        u64 mKey;
        u32 mNext;
        u32 mEntry;  // bits 0-30 program entry, bit 31 not answered for a 32-bit key
    };
    static_assert(sizeof(Node) == NODE_SIZE);

    rShaderPackage();
    ~rShaderPackage() override;

    const char* getExtension() override { return "spkg"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    void unload() override;
    void buildPropertyList(KxPropertyList& list) override;

    // The program whose key's FNV part is `key`; null for key 0, a miss, or
    // a node marked as shared by two programs.
    const KxShaderProgram* findByKey32(u32 key) const;
    // The program of the whole key; null for key 0 or a miss.
    const KxShaderProgram* findByKey64(u64 key) const;

    // True when a node of the key's chain has the FNV part `key`, answered
    // or not.
    bool hasKey32(u32 key) const { return key != 0 && walk(key, false) != nullptr; }
    // Calls `visit` with every node reachable from a bucket, chain by chain.
    template <class Visit>
    void forEachNode(Visit&& visit) const {
        for (u32 bucket = 0; bucket < BUCKET_NUM && mpNodes != nullptr; ++bucket) {
            for (u64 at = mBucket[bucket], steps = 0; at != 0 && at <= mNodeNum && steps < mNodeNum; ++steps) {
                visit(mpNodes[at - 1]);
                at = mpNodes[at - 1].mNext != 0 ? u64{mpNodes[at - 1].mNext} + 1 : 0;
            }
        }
    }

    const Header& getHeader() const { return mHeader; }
    u32 getProgramNum() const { return mProgramNum; }
    const KxShaderProgram* getProgram(u32 index) const;
    // Every node of the hash table, for the conflict scan.
    u32 getNodeNum() const { return mNodeNum; }
    const Node* getNodes() const { return mpNodes; }

private:
    bool readTable(KxStream& stream);
    bool checkTable();
    nShader::CodeRecord* codeRecords(u32 stage) const;
    u8* layoutEntries() const;
    // Makes the device shaders and input layouts from the body; false when
    // a code range leaves it.
    bool createDeviceObjects(const u8* body);
    bool writtenRangesApart() const;
    void releaseDeviceObjects();
    bool convertProgram(u32 index);
    // The table-block range [offset, offset + size) as a pointer; null when
    // the offset is 0 or the range leaves the block.
    u8* blockRange(u64 offset, u64 size) const;
    const Node* walk(u64 key, bool whole) const;
    void freeTable();

    Header mHeader = {};
    u8* mpTable = nullptr;
    u64 mTableBytes = 0;
    u64 mBucket[BUCKET_NUM] = {};  // node index + 1, 0 for an empty bucket
    const Node* mpNodes = nullptr;
    u32 mNodeNum = 0;
    KxShaderProgram* mpPrograms = nullptr;
    u8* mpUsable = nullptr;
    bool mDeviceObjects = false;  // the records hold device objects, not offsets
    u32 mProgramNum = 0;
};
