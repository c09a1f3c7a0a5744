// Device shaders and input layouts made from code records, the cache that
// shares them between built programs, and the programs built from code.
#include <cstring>
#include <string>
#include <strings.h>

#include "core/math/KxCrc32.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/shader/KxShaderProgram.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Shader.h"
#include "render/device/sRender.h"
#include "render/objects/DrawInputLayout.h"
#include "render/shader/sShader2.h"

using namespace nShader;

namespace {

nGpu::Device* currentDevice() {
    sRender* render = sRender::getInstance();
    return render != nullptr ? render->getDevice() : nullptr;
}

template <class T>
T* createShader(const CodeRecord* record,
                nGpu::Result (nGpu::Device::*create)(const void*, size_t, void*, T**)) {
    nGpu::Device* device = currentDevice();
    if (record == nullptr || !record->hasCode() || record->mpCode == nullptr || device == nullptr) return nullptr;
    T* shader = nullptr;
    if ((device->*create)(record->mpCode, record->getCodeSize(), nullptr, &shader) < 0) return nullptr;
    return shader;
}

const char* const kSemanticNames[4] = {"POSITION", "NORMAL", "TANGENT", "BINORMAL"};

}  // namespace

nGpu::VertexShader* sShader2::createVertexShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createVertexShader);
}
nGpu::PixelShader* sShader2::createPixelShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createPixelShader);
}
nGpu::GeometryShader* sShader2::createGeometryShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createGeometryShader);
}
nGpu::HullShader* sShader2::createHullShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createHullShader);
}
nGpu::DomainShader* sShader2::createDomainShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createDomainShader);
}
nGpu::ComputeShader* sShader2::createComputeShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createComputeShader);
}

nGpu::InputLayout* sShader2::createInputLayout(const u32 layouts[STREAM_NUM], const CodeRecord* vertex) {
    nGpu::Device* device = currentDevice();
    if (vertex == nullptr || !vertex->hasCode() || vertex->mpCode == nullptr || device == nullptr) return nullptr;
    nGpu::InputElementDesc elements[LAYOUT_ELEMENT_MAX];
    u32 count = 0;
    for (u32 stream = 0; stream < STREAM_NUM; ++stream) {
        const u32 slot = layouts[stream] & 0xFFF;
        const Object* object = layouts[stream] != 0 ? getObject(slot) : nullptr;
        if (object == nullptr || object->getKind() != KIND_INPUT_LAYOUT) continue;
        const auto* layout = static_cast<const nDraw::InputLayout*>(mDefaultSlots[slot].mpValue);
        if (layout == nullptr || layout->mpInputElements == nullptr) continue;
        for (u32 i = 0; i < layout->mInputElementCount && count < LAYOUT_ELEMENT_MAX; ++i, ++count) {
            nGpu::InputElementDesc& element = elements[count];
            element = layout->mpInputElements[i];
            element.mpSemanticName = count < 4 ? kSemanticNames[count] : "TEXCOORD";
            element.mSemanticIndex = count < 4 ? 0 : count - 4;
            element.mInputSlot = stream;
        }
    }
    nGpu::InputLayout* created = nullptr;
    sRender::checkResult(device->createInputLayout(elements, count, vertex->mpCode, vertex->getCodeSize(), &created),
                         "IRender->getDevice()->CreateInputLayout(e,element_num,pshader->pcode,pshader->codesize,&pia)");
    return created;
}

// ---- The device-object cache ----

void* sShader2::findCached(u32 kind, u32 id, bool area) const {
    const u32 word = kind | (area ? AREA_BIT : 0);
    for (u32 i = 0; i < mCacheNum; ++i) {
        if (mCache[i].mKindWord == word && mCache[i].mId == id) return mCache[i].mpObject;
    }
    return nullptr;
}

// Enters a made object; when the cache is full the object is released, so
// nothing is made that nobody owns.
void* sShader2::enterCached(u32 kind, u32 id, bool area, void* object) {
    if (mCacheNum >= CACHE_NUM) {
        if (object != nullptr) static_cast<nGpu::Object*>(object)->release();
        return nullptr;
    }
    mCache[mCacheNum++] = CacheEntry{object, kind | (area ? AREA_BIT : 0), id};
    return object;
}

void sShader2::releaseCacheEntry(CacheEntry& entry) {
    const u32 kind = entry.mKindWord & 0xFFFF;
    if (entry.mpObject != nullptr && kind >= CACHE_VERTEX && kind <= CACHE_COMPUTE && kind != 5) {
        static_cast<nGpu::Object*>(entry.mpObject)->release();
    }
    entry = CacheEntry{nullptr, 0, 0};
}

void sShader2::releaseCache() {
    for (u32 i = 0; i < mCacheNum; ++i) releaseCacheEntry(mCache[i]);
    mCacheNum = 0;
}

void sShader2::freePrograms() {
    KxAllocator* allocator = kxAllocatorOf(&sShader2::DTI);
    for (u32 i = 0; i < mShaderNum; ++i) {
        if (mPrograms[i].mpProgram != nullptr && allocator != nullptr) allocator->free(mPrograms[i].mpProgram);
        mPrograms[i] = ProgramEntry{};
    }
    mShaderNum = 0;
}

void* sShader2::cachedShader(u32 stage, const CodeRecord* record, bool area) {
    static constexpr u32 kKinds[6] = {CACHE_VERTEX, CACHE_PIXEL, CACHE_GEOMETRY, CACHE_HULL, CACHE_DOMAIN, CACHE_COMPUTE};
    if (record == nullptr || record->mpCode == nullptr || !record->hasCode()) return nullptr;
    if (void* found = findCached(kKinds[stage], record->mCodeId, area)) return found;
    void* made = nullptr;
    switch (stage) {
    case 0: made = createVertexShader(record); break;
    case 1: made = createPixelShader(record); break;
    case 2: made = createGeometryShader(record); break;
    case 3: made = createHullShader(record); break;
    case 4: made = createDomainShader(record); break;
    default: made = createComputeShader(record); break;
    }
    return enterCached(kKinds[stage], record->mCodeId, area, made);
}

nGpu::InputLayout* sShader2::createInputLayoutCached(const u32 layoutBlock[5], const CodeRecord* vertex, bool area) {
    if (vertex == nullptr) return nullptr;
    u32 key = layoutBlock[4];
    for (s32 shift = 24; shift >= 0; shift -= 8) key = kxCrc32Table[(key ^ (vertex->mCodeId >> shift)) & 0xFF] ^ (key >> 8);
    if (void* found = findCached(CACHE_INPUT_LAYOUT, key, area)) return static_cast<nGpu::InputLayout*>(found);
    return static_cast<nGpu::InputLayout*>(enterCached(CACHE_INPUT_LAYOUT, key, area, createInputLayout(layoutBlock, vertex)));
}

// ---- Building programs ----

void sShader2::addBinding(ProgramBuild& build, u32 slot, u32 bindPoint) {
    u32 position = 0;
    while (position < build.mObjectNum && build.mObjects[position] != slot) ++position;
    if (position == build.mObjectNum) {
        if (build.mObjectNum == PROGRAM_BINDING_MAX) {
            build.mOverflow = true;
            return;
        }
        build.mObjects[build.mObjectNum++] = slot;
    }
    if (build.mBindingNum == PROGRAM_BINDING_MAX || bindPoint >= 64) {
        build.mOverflow = true;
        return;
    }
    build.mBindings[build.mBindingNum++] = KxShaderProgram::binding(position, slot, bindPoint);
}

u32 sShader2::reflectBindings(ProgramBuild& build, const CodeRecord* record, u32& summary, u32 stage) {
    summary = 0;
    if (record == nullptr || record->mpCode == nullptr || !record->hasCode()) return 0;
    nGpu::ShaderReflection reflection;
    if (nGpu::reflectShader(record->mpCode, record->getCodeSize(), &reflection) < 0) return 0;
    auto slotOf = [&](const std::string& name) { return findObjectByName(name.c_str()) & 0xFFF; };
    // Constant buffers go first in the object list.
    for (const nGpu::ShaderInputBindDesc& resource : reflection.mResources) {
        if (resource.mType != nGpu::kInputConstantBuffer) continue;
        const u32 slot = slotOf(resource.mName);
        bool present = false;
        for (u32 i = 0; i < build.mObjectNum && !present; ++i) present = build.mObjects[i] == slot;
        if (!present && build.mObjectNum < PROGRAM_BINDING_MAX) build.mObjects[build.mObjectNum++] = slot;
        if (!present && build.mObjectNum == PROGRAM_BINDING_MAX) build.mOverflow = true;
    }
    const u32 first = build.mBindingNum;
    u32 counts[4] = {};
    auto group = [](u32 type) -> s32 {
        if (type == nGpu::kInputSampler) return 0;
        if (type == nGpu::kInputTexture) return 1;
        if (type >= nGpu::kInputUavRwTyped && type <= nGpu::kInputUavConsume) return 2;
        if (type == nGpu::kInputConstantBuffer) return 3;
        return -1;
    };
    for (s32 pass = 0; pass < 4; ++pass) {
        for (const nGpu::ShaderInputBindDesc& resource : reflection.mResources) {
            if (group(resource.mType) != pass) continue;
            addBinding(build, slotOf(resource.mName), resource.mBindPoint);
            ++counts[pass];
        }
    }
    const u32 written = build.mBindingNum - first;
    summary = (written & 0xFF) | (counts[0] & 0x3F) << 8 | (counts[1] & 0x3F) << 14 | (counts[3] & 0x3F) << 20 |
              (counts[2] & 0x3F) << 26;
    if (written > 0xFF || counts[0] > 0x3F || counts[1] > 0x3F || counts[2] > 0x3F || counts[3] > 0x3F) build.mOverflow = true;
    if (stage == KxShaderProgram::STAGE_PIXEL) {
        std::string text;
        if (nGpu::disassembleShader(record->mpCode, record->getCodeSize(), &text) >= 0 &&
            text.find("discard") != std::string::npos) {
            build.mFlags |= KxShaderProgram::FLAG_DISCARDS;
        }
        for (const nGpu::SignatureParameterDesc& output : reflection.mOutputs) {
            if (strcasecmp(output.mSemanticName.c_str(), "SV_DEPTH") == 0) build.mFlags |= KxShaderProgram::FLAG_WRITES_DEPTH;
            if (strcasecmp(output.mSemanticName.c_str(), "SV_TARGET") == 0 && output.mSemanticIndex < 8) {
                build.mFlags |= 1u << output.mSemanticIndex;
            }
        }
    }
    return written;
}

KxShaderProgram* sShader2::buildProgram(u64 data, const CodeRecord* vertex, const CodeRecord* geometry,
                                        const CodeRecord* pixel, const u32 layoutBlock[5], const CodeRecord* hull,
                                        const CodeRecord* domain, const CodeRecord* compute, bool area) {
    KxAllocator* allocator = kxAllocatorOf(&sShader2::DTI);
    if (mShaderNum >= PROGRAM_NUM || allocator == nullptr) return nullptr;
    const CodeRecord* records[KxShaderProgram::STAGE_COUNT] = {vertex, pixel, geometry, hull, domain, compute};
    KxShaderProgram header;
    void* shaders[KxShaderProgram::STAGE_COUNT];
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) shaders[stage] = cachedShader(stage, records[stage], area);
    header.mpVertexShader = static_cast<nGpu::VertexShader*>(shaders[0]);
    header.mpPixelShader = static_cast<nGpu::PixelShader*>(shaders[1]);
    header.mpGeometryShader = static_cast<nGpu::GeometryShader*>(shaders[2]);
    header.mpHullShader = static_cast<nGpu::HullShader*>(shaders[3]);
    header.mpDomainShader = static_cast<nGpu::DomainShader*>(shaders[4]);
    header.mpComputeShader = static_cast<nGpu::ComputeShader*>(shaders[5]);
    header.mpInputLayout = createInputLayoutCached(layoutBlock, vertex, area);
    auto* build = static_cast<ProgramBuild*>(allocator->alloc(sizeof(ProgramBuild), 16));
    if (build == nullptr) return nullptr;
    build->mBindingNum = 0;
    build->mObjectNum = 0;
    build->mFlags = 0;
    build->mOverflow = false;
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        reflectBindings(*build, records[stage], header.mStages[stage], stage);
    }
    header.mFlags = build->mFlags;
    header.mObjectCount = build->mObjectNum;
    const u64 size = sizeof(KxShaderProgram) + 4ull * build->mBindingNum + 4ull * build->mObjectNum;
    auto* program = build->mOverflow ? nullptr : static_cast<KxShaderProgram*>(allocator->alloc(size, 16));
    if (program != nullptr) {
        u32* words = reinterpret_cast<u32*>(program + 1);
        std::memcpy(words, build->mBindings, 4ull * build->mBindingNum);
        std::memcpy(words + build->mBindingNum, build->mObjects, 4ull * build->mObjectNum);
        header.mpBindings = words;
        header.mpObjects = words + build->mBindingNum;
        *program = header;
        if (!program->isValid()) {
            allocator->free(program);
            program = nullptr;
        }
    }
    allocator->free(build);
    if (program == nullptr) return nullptr;
    mPrograms[mShaderNum++] = ProgramEntry{program, 5u | (area ? AREA_BIT : 0), 0, data, 0};
    return program;
}
