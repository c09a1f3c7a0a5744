#include "render/shader/rShaderPackage.h"

#include <cstring>
#include <vector>

#include "core/container/KxByteRanges.h"
#include "core/io/KxStreamRead.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "platform/gpu/Shader.h"
#include "render/shader/cProgramMemo.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(rShaderPackage, cResource, 0);

namespace {

constexpr u64 NONE = ~0ull;
constexpr u32 POOL_BINDINGS = 0x00;
constexpr u32 POOL_OBJECTS = 0x08;
constexpr u32 LAYOUTS = 0x10;
constexpr u32 CODE_RECORDS = 0x18;
constexpr u32 NODES = 0x48;
constexpr u32 BUCKETS = 0x50;

u64 readU64(const u8* at) {
    u64 value;
    std::memcpy(&value, at, 8);
    return value;
}

void* createStageObject(sShader2* shader, u32 stage, const nShader::CodeRecord* record) {
    switch (stage) {
    case 0: return shader->createVertexShader(record);
    case 1: return shader->createPixelShader(record);
    case 2: return shader->createGeometryShader(record);
    case 3: return shader->createHullShader(record);
    case 4: return shader->createDomainShader(record);
    default: return shader->createComputeShader(record);
    }
}

u32 bindingTotal(const KxShaderProgram& program) {
    u32 total = 0;
    for (u32 summary : program.mStages) total += KxShaderProgram::bindingCount(summary);
    return total;
}

}  // namespace

rShaderPackage::rShaderPackage() { mAttr = ATTRIBUTES; }

rShaderPackage::~rShaderPackage() { freeTable(); }

void rShaderPackage::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "ShaderNum", KX_PROP_TYPE_U16, &mHeader.mShaderNum, 0x10000));
    list.add(KxProperty::field(this, "VertexShaderNum", KX_PROP_TYPE_U16, &mHeader.mCodeNum[0], 0x10000));
    list.add(KxProperty::field(this, "PixelShaderNum", KX_PROP_TYPE_U16, &mHeader.mCodeNum[1], 0x10000));
    list.add(KxProperty::field(this, "GeometryShaderNum", KX_PROP_TYPE_U16, &mHeader.mCodeNum[2], 0x10000));
    list.add(KxProperty::field(this, "InputLayoutNum", KX_PROP_TYPE_U16, &mHeader.mInputLayoutNum, 0x10000));
    list.add(KxProperty::field(this, "ShaderTableNum", KX_PROP_TYPE_U32, &mHeader.mShaderTableNum, 0x10000));
    list.add(KxProperty::field(this, "BodySize", KX_PROP_TYPE_U32, &mHeader.mBodySize, 0x10000));
}

bool rShaderPackage::load(KxStream& stream) {
    freeTable();
    Header header;
    if (!kxReadExact(stream, &header, HEADER_SIZE)) return false;
    const sShader2* shader = sShader2::getInstance();
    if (header.mMagic != MAGIC || header.mVersion != VERSION) return false;
    if (shader == nullptr || header.mPackageId != shader->getPackageId()) return false;
    const u64 entriesEnd = u64{HEADER_SIZE} + ENTRIES_OFFSET + u64{ENTRY_SIZE} * header.mShaderNum;
    const u64 size = stream.getSize();
    if (header.mTableSize < entriesEnd || header.mTableSize > size || size - header.mTableSize != header.mBodySize) {
        return false;
    }
    mHeader = header;
    if (!readTable(stream) || !checkTable()) {
        freeTable();
        return false;
    }
    // The code lives only until the device objects are made from it.
    KxAllocator* temporary = kxAllocatorOf(&DTI);
    u8* body = mHeader.mBodySize != 0 ? static_cast<u8*>(temporary->alloc(mHeader.mBodySize, 16)) : nullptr;
    bool usable = mHeader.mBodySize == 0 || (body != nullptr && kxReadExact(stream, body, mHeader.mBodySize));
    usable = usable && createDeviceObjects(body);
    if (body != nullptr) temporary->free(body);
    if (!usable) {
        freeTable();
        return false;
    }
    for (u32 i = 0; i < mProgramNum; ++i) mpUsable[i] = convertProgram(i) ? 1 : 0;
    return true;
}

nShader::CodeRecord* rShaderPackage::codeRecords(u32 stage) const {
    return reinterpret_cast<nShader::CodeRecord*>(
        blockRange(readU64(mpTable + CODE_RECORDS + 8u * stage), u64{CODE_RECORD_SIZE} * mHeader.mCodeNum[stage]));
}

u8* rShaderPackage::layoutEntries() const {
    return blockRange(readU64(mpTable + LAYOUTS), u64{LAYOUT_ENTRY_SIZE} * mHeader.mInputLayoutNum);
}

bool rShaderPackage::createDeviceObjects(const u8* body) {
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        const nShader::CodeRecord* records = codeRecords(stage);
        if (records != nullptr && readU64(mpTable + CODE_RECORDS + 8u * stage) % 8 != 0) return false;
        for (u32 i = 0; records != nullptr && i < mHeader.mCodeNum[stage]; ++i) {
            const u64 offset = reinterpret_cast<u64>(records[i].mpCode);
            if (records[i].hasCode() && (offset > mHeader.mBodySize || records[i].getCodeSize() > mHeader.mBodySize - offset)) {
                return false;
            }
        }
    }
    u8* entries = layoutEntries();
    if (entries != nullptr && readU64(mpTable + LAYOUTS) % 8 != 0) return false;
    if (!writtenRangesApart()) return false;
    sShader2* shader = sShader2::getInstance();
    // Input layouts first: entry i takes its code from vertex record i.
    const nShader::CodeRecord* vertex = codeRecords(0);
    for (u32 i = 0; entries != nullptr && i < mHeader.mInputLayoutNum; ++i) {
        u8* entry = entries + u64{LAYOUT_ENTRY_SIZE} * i;
        u32 layouts[sShader2::STREAM_NUM];
        std::memcpy(layouts, entry, sizeof(layouts));
        for (u32& identity : layouts) identity = identity != 0 ? shader->findObjectById(identity) : 0;
        nGpu::InputLayout* created = nullptr;
        if (vertex != nullptr && i < mHeader.mCodeNum[0] && vertex[i].hasCode()) {
            nShader::CodeRecord code = vertex[i];
            code.mpCode = body + reinterpret_cast<u64>(code.mpCode);
            created = shader->createInputLayout(layouts, &code);
        }
        std::memcpy(entry + 24, &created, sizeof(created));
    }
    mDeviceObjects = true;
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        nShader::CodeRecord* records = codeRecords(stage);
        for (u32 i = 0; records != nullptr && i < mHeader.mCodeNum[stage]; ++i) {
            nShader::CodeRecord& record = records[i];
            // A record without code holds no object: its field reads null.
            if (!record.hasCode()) {
                record.mpCode = nullptr;
                continue;
            }
            record.mpCode = body + reinterpret_cast<u64>(record.mpCode);
            record.mpCode = createStageObject(shader, stage, &record);
        }
    }
    return true;
}

// The code records and layout entries are rewritten in place (device
// objects over code offsets), and the program entries become program
// records: a byte that two of them share, or that the table's own fields
// hold, would be read again as what it no longer is.
bool rShaderPackage::writtenRangesApart() const {
    std::vector<KxByteRange> ranges;
    ranges.reserve(KxShaderProgram::STAGE_COUNT + 2);
    ranges.push_back({0, ENTRIES_OFFSET + u64{ENTRY_SIZE} * mHeader.mShaderNum});
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        const u64 offset = readU64(mpTable + CODE_RECORDS + 8u * stage);
        const u64 size = u64{CODE_RECORD_SIZE} * mHeader.mCodeNum[stage];
        if (size != 0 && codeRecords(stage) != nullptr) ranges.push_back({offset, offset + size});
    }
    const u64 layouts = readU64(mpTable + LAYOUTS);
    const u64 layoutBytes = u64{LAYOUT_ENTRY_SIZE} * mHeader.mInputLayoutNum;
    if (layoutBytes != 0 && layoutEntries() != nullptr) ranges.push_back({layouts, layouts + layoutBytes});
    return kxByteRangesDisjoint(ranges.data(), ranges.size());
}

void rShaderPackage::releaseDeviceObjects() {
    if (!mDeviceObjects) return;
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        nShader::CodeRecord* records = codeRecords(stage);
        for (u32 i = 0; records != nullptr && i < mHeader.mCodeNum[stage]; ++i) {
            if (records[i].mpCode != nullptr) static_cast<nGpu::Object*>(const_cast<void*>(records[i].mpCode))->release();
            records[i].mpCode = nullptr;
        }
    }
    u8* entries = layoutEntries();
    for (u32 i = 0; entries != nullptr && i < mHeader.mInputLayoutNum; ++i) {
        nGpu::InputLayout* layout = nullptr;
        std::memcpy(&layout, entries + u64{LAYOUT_ENTRY_SIZE} * i + 24, sizeof(layout));
        if (layout != nullptr) layout->release();
    }
    mDeviceObjects = false;
}

bool rShaderPackage::readTable(KxStream& stream) {
    mTableBytes = mHeader.mTableSize - HEADER_SIZE;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    mpTable = static_cast<u8*>(allocator->alloc(mTableBytes, 16));
    mpUsable = mHeader.mShaderNum != 0 ? static_cast<u8*>(allocator->alloc(mHeader.mShaderNum, 16)) : nullptr;
    if (mpTable == nullptr || (mHeader.mShaderNum != 0 && mpUsable == nullptr)) return false;
    return kxReadExact(stream, mpTable, mTableBytes);
}

u8* rShaderPackage::blockRange(u64 offset, u64 size) const {
    if (offset == 0 || offset > mTableBytes || size > mTableBytes - offset) return nullptr;
    return mpTable + offset;
}

bool rShaderPackage::checkTable() {
    const u64 nodeOffset = readU64(mpTable + NODES);
    if (nodeOffset % 8 != 0) return false;
    if (blockRange(nodeOffset, NODE_SIZE) != nullptr) {
        mpNodes = reinterpret_cast<const Node*>(mpTable + nodeOffset);
        const u64 count = (mTableBytes - nodeOffset) / NODE_SIZE;
        mNodeNum = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<u32>(count);
    }
    // Without a node table every bucket is empty; bucket 0 always names a
    // node, the others only when not 0.
    for (u32 bucket = 0; bucket < BUCKET_NUM && mpNodes != nullptr; ++bucket) {
        const u64 head = readU64(mpTable + BUCKETS + 8u * bucket);
        if (bucket != 0 && head == 0) continue;
        if (head >= mNodeNum) return false;
        mBucket[bucket] = head + 1;
    }
    mpPrograms = reinterpret_cast<KxShaderProgram*>(mpTable + ENTRIES_OFFSET);
    mProgramNum = mHeader.mShaderNum;
    return true;
}

// Turns entry `index` into a program record; false refuses the program.
bool rShaderPackage::convertProgram(u32 index) {
    u8* entry = mpTable + ENTRIES_OFFSET + u64{ENTRY_SIZE} * index;
    KxShaderProgram& program = mpPrograms[index];
    const u64 bindingIndex = readU64(entry + 0x08);
    const u64 objectIndex = readU64(entry + 0x60);
    u64 stageIndex[KxShaderProgram::STAGE_COUNT];
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) stageIndex[stage] = readU64(entry + 0x28 + 8u * stage);
    const u64 layoutIndex = readU64(entry + 0x58);
    bool usable = true;
    auto pool = [&](u32 field, u64 start, u32 count) -> const u32* {
        const u64 base = readU64(mpTable + field);
        if (base == 0 || base % 4 != 0 || base > mTableBytes || start > mTableBytes / 4) {
            usable = usable && count == 0;
            return nullptr;
        }
        const u8* at = blockRange(base + 4 * start, 4ull * count);
        if (at == nullptr) usable = usable && count == 0;
        return reinterpret_cast<const u32*>(at);
    };
    program.mpBindings = pool(POOL_BINDINGS, bindingIndex, bindingTotal(program));
    program.mpObjects = pool(POOL_OBJECTS, objectIndex, program.mObjectCount);
    void* objects[KxShaderProgram::STAGE_COUNT] = {};
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        if (stageIndex[stage] == NONE) continue;
        const nShader::CodeRecord* records = codeRecords(stage);
        usable = usable && records != nullptr && stageIndex[stage] < mHeader.mCodeNum[stage];
        if (usable) objects[stage] = const_cast<void*>(records[stageIndex[stage]].mpCode);
    }
    program.mpVertexShader = static_cast<nGpu::VertexShader*>(objects[0]);
    program.mpPixelShader = static_cast<nGpu::PixelShader*>(objects[1]);
    program.mpGeometryShader = static_cast<nGpu::GeometryShader*>(objects[2]);
    program.mpHullShader = static_cast<nGpu::HullShader*>(objects[3]);
    program.mpDomainShader = static_cast<nGpu::DomainShader*>(objects[4]);
    program.mpComputeShader = static_cast<nGpu::ComputeShader*>(objects[5]);
    program.mpInputLayout = nullptr;
    if (layoutIndex != NONE) {
        const u8* entries = layoutEntries();
        usable = usable && entries != nullptr && layoutIndex < mHeader.mInputLayoutNum;
        if (usable) std::memcpy(&program.mpInputLayout, entries + LAYOUT_ENTRY_SIZE * layoutIndex + 24, sizeof(void*));
    }
    return usable && program.isValid();
}

const KxShaderProgram* rShaderPackage::getProgram(u32 index) const {
    return index < mProgramNum && mpUsable[index] != 0 ? &mpPrograms[index] : nullptr;
}

// The first node of the key's chain that matches; every walk ends after as
// many steps as there are nodes, so a looping chain is a miss.
const rShaderPackage::Node* rShaderPackage::walk(u64 key, bool whole) const {
    if (mpNodes == nullptr || mBucket[key & 0xFFF] == 0) return nullptr;
    u64 at = mBucket[key & 0xFFF] - 1;
    for (u32 steps = 0; steps < mNodeNum && at < mNodeNum; ++steps) {
        const Node& node = mpNodes[at];
        if (whole ? node.mKey == key : static_cast<u32>(node.mKey) == static_cast<u32>(key)) return &node;
        if (node.mNext == 0) return nullptr;
        at = node.mNext;
    }
    return nullptr;
}

const KxShaderProgram* rShaderPackage::findByKey32(u32 key) const {
    if (key == 0) return nullptr;
    const Node* node = walk(key, false);
    if (node == nullptr || (node->mEntry & NO_KEY32) != 0) return nullptr;
    return getProgram(node->mEntry & ~NO_KEY32);
}

const KxShaderProgram* rShaderPackage::findByKey64(u64 key) const {
    if (key == 0) return nullptr;
    const Node* node = walk(key, true);
    return node != nullptr ? getProgram(node->mEntry & ~NO_KEY32) : nullptr;
}

void rShaderPackage::unload() { freeTable(); }

void rShaderPackage::freeTable() {
    if (mpTable != nullptr) {
        // The draw contexts' memos may point into the table.
        cProgramMemo::forgetAll();
        releaseDeviceObjects();
    }
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (mpTable != nullptr) allocator->free(mpTable);
    if (mpUsable != nullptr) allocator->free(mpUsable);
    mpTable = nullptr;
    mpUsable = nullptr;
    mTableBytes = 0;
    std::memset(mBucket, 0, sizeof(mBucket));
    mpNodes = nullptr;
    mNodeNum = 0;
    mpPrograms = nullptr;
    mProgramNum = 0;
}
