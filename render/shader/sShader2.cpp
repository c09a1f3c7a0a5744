#include "render/shader/sShader2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>

#include "app/area/cArea.h"
#include "app/area/sArea.h"
#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/io/KxFileSystem.h"
#include "core/math/KxCrc32.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "core/text/KxString.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Resource.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawState.h"
#include "render/shader/ShaderStateCheck.h"
#include "render/shader/cProgramMemo.h"
#include "render/shader/rShader2.h"
#include "render/shader/rShaderPackage.h"

KX_DEFINE_CLASS(sShader2, cSystem, 0);

sShader2* sShader2::mpInstance = nullptr;

using namespace nShader;

namespace {

const char* const kOutputEncodeNames[sShader2::OUTPUT_ENCODE_NUM] = {
    "FOutputEncodeNone",       "FOutputEncodeRCRGB",     "FOutputEncodeRRRGBI",     "FOutputEncodeRRRGB",
    "FOutputEncodeRGBI",       "FOutputEncodeSRGB",      "FOutputEncodeSRGBRCRGB",  "FOutputEncodeSRGBRRRGBI",
    "FOutputEncodeSRGBRRRGB",  "FOutputEncodeSRGBRGBI",  "FOutputEncodeDepth24",    "FOutputEncodeNormal",
    "FOutputEncodeVariance",   "FOutputEncodeZero",
};

u32 nameHashOf(const Object* object) {
    return kxCrc32(object->mpName != nullptr ? object->mpName : "", 0xFFFFFFFFu) & 0xFFFFF;
}

bool isFunction(const Object* object) { return object != nullptr && object->getKind() == KIND_FUNCTION; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The record class whose name was found by name, usable only once built.
KxDTI* builtClass(const char* name) {
    KxDTI* record = cResource::DTI.findByName(name);
    return record != nullptr && record->canCreate() ? record : nullptr;
}

KxAllocator* allocator() { return kxAllocatorOf(&sShader2::DTI); }

template <class T>
T* allocateArray(u64 count) {
    KxAllocator* a = allocator();
    if (a == nullptr || count == 0) return nullptr;
    T* block = static_cast<T*>(a->alloc(sizeof(T) * count, 16));
    if (block != nullptr) std::memset(static_cast<void*>(block), 0, sizeof(T) * count);
    return block;
}

void freeArray(void* block) {
    if (block != nullptr && allocator() != nullptr) allocator()->free(block);
}

// The areas' archive folder, named while a shader system exists: the name
// follows the render system's feature level at the time it is asked.
const char* currentPlatformName() { return sShader2::getInstance()->getPlatformName(-1); }

}  // namespace

sShader2::sShader2() : sShader2(nullptr, true) {}

sShader2::sShader2(const char* packagePath, bool loadRoot) {
    mpInstance = this;
    cArea::setShaderPlatformSource(&currentPlatformName);
    const sRender* render = sRender::getInstance();
    mSRGB = render != nullptr && render->mSRGBEnable;
    const char* path = packagePath != nullptr ? packagePath : DEFAULT_PACKAGE;
    sResource* manager = sResource::getInstance();
    cResource* package = manager != nullptr ? manager->getResource(&rShader2::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (package == nullptr) kxFatalError("Shader compile failed. %s", path);
    mpShader = static_cast<rShader2*>(package);
    mPackageId = mpShader->getPackageId();
    setupObjects(mpShader);
    // The draw executor uploads constant blocks into these buffers.
    if (sRender* renderer = sRender::getInstance()) renderer->setConstantBufferTable(mpConstantBuffer, SLOT_NUM);
    mpDefaultMaterial = nDraw::allocate<nDraw::MaterialNull>();
    if (loadRoot) {
        mpPackages[0] = loadPackage(nullptr);
        mpPackages[1] = nullptr;
    }
    scanPackageConflicts();
    mConflictSIDNum = 0;
    mDuplicatedShader = 0;
}

sShader2::~sShader2() {
    if (sRender* renderer = sRender::getInstance(); renderer != nullptr && renderer->usesConstantBufferTable(mpConstantBuffer)) {
        renderer->setConstantBufferTable(nullptr, 0);
    }
    freePrograms();
    releaseCache();
    releasePackages();
    clearObjects();
    if (mpDefaultMaterial != nullptr) mpDefaultMaterial->release();
    mpDefaultMaterial = nullptr;
    if (mpShader != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpShader);
    mpShader = nullptr;
    mpObjectTable = nullptr;
    mObjectNum = 0;
    freeObjectIndex();
    if (mpInstance == this) {
        mpInstance = nullptr;
        cArea::setShaderPlatformSource(nullptr);
    }
}

void sShader2::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    KxProperty package;
    list.add(KxProperty::initCustomField(package, this, "mpShader", "resource", &mpShader, 3, 1));
    list.add(KxProperty::field(this, "mShaderNum", KX_PROP_TYPE_U32, &mShaderNum, 0x30000));
    list.add(KxProperty::field(this, "mCacheNum", KX_PROP_TYPE_U32, &mCacheNum, 0x30000));
    list.add(KxProperty::accessor<&sShader2::getDynamicShaderLoading, &sShader2::setDynamicShaderLoading>(
        this, "mDynamicShaderLoading", KX_PROP_TYPE_BOOL, 0x8820000));
    list.add(KxProperty::field(this, "mRequestOptimalShader", KX_PROP_TYPE_BOOL, &mRequestOptimalShader, 0x30000));
    list.add(KxProperty::field(this, "mUseReferenceShader", KX_PROP_TYPE_BOOL, &mUseReferenceShader));
    list.add(KxProperty::field(this, "mTraceHLSLCode", KX_PROP_TYPE_BOOL, &mTraceHLSLCode, 0x8000000));
    list.add(KxProperty::field(this, "mTracePreHLSLCode", KX_PROP_TYPE_BOOL, &mTracePreHLSLCode));
    list.add(KxProperty::field(this, "mTracePreAssemblyCode", KX_PROP_TYPE_BOOL, &mTracePreAssemblyCode));
    list.add(KxProperty::field(this, "mConflictSIDNum", KX_PROP_TYPE_U32, &mConflictSIDNum, 0x10000));
    list.add(KxProperty::field(this, "mDuplicatedShader", KX_PROP_TYPE_U32, &mDuplicatedShader, 0x10000));
}

// ---- Platform ----

u32 sShader2::getPlatformId() {
    const sRender* render = sRender::getInstance();
    return render != nullptr ? static_cast<u32>(render->getFeatureLevel()) : DEFAULT_PLATFORM;
}

const char* sShader2::getPlatformName(s32 platform) {
    const u32 id = platform == -1 ? getPlatformId() : static_cast<u32>(platform);
    switch (id) {
    case 0:
    case 1:
    case 2: return "DX9_64";
    case 3: return "DX10_64";
    case 4: return "DX101_64";
    case 5: return "DX11_64";
    case 6: return "X360";
    case 7: return "PS3";
    case 9: return "VITA";
    case 10: return "CAFE";
    case 11: return "PS4";
    case 12: return "XB1";
    case 13: return "NX_64";
    default: return "Undefined";
    }
}

const char* sShader2::getShaderTag() { return "rf"; }

// ---- Objects and their default values ----

void sShader2::setupObjects(rShader2* package) {
    clearObjects();
    if (package == nullptr) {
        mpObjectTable = nullptr;
        mObjectNum = 0;
        return;
    }
    mpObjectTable = package->getObjectTable();
    mObjectNum = std::min(package->getObjectCount(), SLOT_NUM);
    buildObjectIndex();
    // Slot 0 is never used: its table entry is not read.
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        Object* object = mpObjectTable[slot];
        if (object != nullptr && object->getKind() <= KIND_SAMPLER2) setDefaultValue(slot, object);
    }
    findOutputEncodings();
    findReferenceTargets();
}

void sShader2::clearObjects() {
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) releaseDefaultValue(slot);
    std::memset(static_cast<void*>(mDefaultSlots), 0, sizeof(mDefaultSlots));
}

void sShader2::setDefaultValue(u32 slot, Object* object) {
    Slot& value = mDefaultSlots[slot];
    value = Slot{nullptr, 0, 0};
    switch (object->getKind()) {
    case KIND_CONSTANT_BUFFER: {
        const ConstantBuffer* buffer = static_cast<const ConstantBuffer*>(object);
        value.mpValue = buffer->mpDefault;
        if (buffer->mSize != 0) createConstantBuffer(slot, buffer);
        break;
    }
    case KIND_FUNCTION:
        value.mpValue = object;
        value.mWord = slot;
        break;
    case KIND_TECHNIQUE:
    case KIND_STRUCT: value.mpValue = object; break;
    case KIND_SAMPLER:
    case KIND_SAMPLER2:
    case KIND_BLEND:
    case KIND_DEPTH_STENCIL:
    case KIND_RASTERIZER:
    case KIND_INPUT_LAYOUT: value.mpValue = createStateObject(object); break;
    default: break;
    }
}

void sShader2::releaseDefaultValue(u32 slot) {
    if (mpConstantBuffer[slot] != nullptr) mpConstantBuffer[slot]->release();
    mpConstantBuffer[slot] = nullptr;
    const Object* object = slot < mObjectNum && mpObjectTable != nullptr ? mpObjectTable[slot] : nullptr;
    if (object != nullptr && mDefaultSlots[slot].mpValue != nullptr && isStateKind(object->getKind())) {
        releaseStateObject(object->getKind(), mDefaultSlots[slot].mpValue);
    }
    mDefaultSlots[slot] = Slot{nullptr, 0, 0};
}

void sShader2::createConstantBuffer(u32 slot, const ConstantBuffer* buffer) {
    sRender* render = sRender::getInstance();
    nGpu::Device* device = render != nullptr ? render->getDevice() : nullptr;
    if (device == nullptr) return;
    nGpu::BufferDesc desc;
    desc.mByteWidth = 4u * buffer->mSize;
    desc.mUsage = nGpu::kUsageDefault;
    desc.mBindFlags = nGpu::kBindConstantBuffer;
    nGpu::Buffer* created = nullptr;
    sRender::checkResult(device->createBuffer(&desc, nullptr, &created),
                         "IRender->getDevice()->CreateBuffer(&bdesc,NULL,&mpConstantBuffer[i])");
    mpConstantBuffer[slot] = created;
}

static_assert(sizeof(nShader::Element) == sizeof(nDraw::VertexElement) &&
              offsetof(nShader::Element, mWord) == offsetof(nDraw::VertexElement, mPacked));

namespace {

template <class T, class Key>
T* stateFrom(const Object* object) {
    Key key;
    std::memcpy(&key, static_cast<const State*>(object)->mKey, sizeof(key));
    return nDraw::allocate<T>(key);
}

}  // namespace

const void* sShader2::createStateObject(const Object* object) {
    // Keys outside the translation tables and oversized layouts get no
    // object (F5); a failed allocation leaves a null value too.
    if (!isValidStateObject(object)) return nullptr;
    switch (object->getKind()) {
    case KIND_SAMPLER:
    case KIND_SAMPLER2: return stateFrom<nDraw::SamplerState, nDraw::SamplerKey>(object);
    case KIND_BLEND: return stateFrom<nDraw::BlendState, nDraw::BlendKey>(object);
    case KIND_DEPTH_STENCIL: return stateFrom<nDraw::DepthStencilState, nDraw::DepthStencilKey>(object);
    case KIND_RASTERIZER: return stateFrom<nDraw::RasterizerState, nDraw::RasterizerKey>(object);
    case KIND_INPUT_LAYOUT: {
        const InputLayout* layout = static_cast<const InputLayout*>(object);
        return nDraw::allocate<nDraw::InputLayout>(reinterpret_cast<const nDraw::VertexElement*>(layout->getElements()),
                                                   u32{layout->mElementNum});
    }
    default: return nullptr;
    }
}

void sShader2::releaseStateObject(u32, const void* value) {
    static_cast<nDraw::Resource*>(const_cast<void*>(value))->release();
}

void sShader2::findOutputEncodings() {
    std::memset(mOutputEncode, 0, sizeof(mOutputEncode));
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        const Object* object = mpObjectTable[slot];
        if (!isFunction(object) || object->mpName == nullptr) continue;
        for (u32 encoding = 0; encoding < OUTPUT_ENCODE_NUM; ++encoding) {
            if (strcasecmp(object->mpName, kOutputEncodeNames[encoding]) == 0) mOutputEncode[encoding] = slot;
        }
    }
}

// ---- Reference targets ----

void sShader2::findReferenceTargets() {
    mReferenceTargetNum = 0;
    std::memset(static_cast<void*>(mReferenceTargets), 0, sizeof(mReferenceTargets));
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        const Object* object = mpObjectTable[slot];
        if (!isFunction(object)) continue;
        const Variable& own = static_cast<const Function*>(object)->mOwn;
        for (u32 i = 0; i < own.getMemberCount() && own.mpMembers != nullptr; ++i) {
            const Variable& annotation = own.mpMembers[i];
            if (annotation.mpName == nullptr || strcasecmp(annotation.mpName, "ReferenceTarget") != 0) continue;
            if (annotation.getBaseType() != BASE_TYPE_STRING) continue;
            if (const char* text = annotation.getStringValue()) addReferencePairs(slot, text);
            break;
        }
    }
}

// "L = R, L2 = R2 ...": blanks around the names, "=" and "," are skipped; a
// pair without "=" ends the text.
void sShader2::addReferencePairs(u32 slot, const char* text) {
    const char* p = text;
    for (u32 pairs = 0; *p != '\0' && pairs < REFERENCE_TARGET_NUM; ++pairs) {
        while (isBlank(*p)) ++p;
        const char* left = p;
        while (*p != '\0' && !isBlank(*p) && *p != '=') ++p;
        const u32 leftLength = static_cast<u32>(p - left);
        while (isBlank(*p)) ++p;
        if (*p != '=') return;
        ++p;
        while (isBlank(*p)) ++p;
        const char* right = p;
        while (*p != '\0' && !isBlank(*p) && *p != ',') ++p;
        const u32 rightLength = static_cast<u32>(p - right);
        while (isBlank(*p)) ++p;
        if (*p == ',') ++p;
        addReferenceTarget(slot, left, leftLength, right, rightLength);
    }
}

void sShader2::addReferenceTarget(u32 slot, const char* left, u32 leftLength, const char* right, u32 rightLength) {
    auto matches = [](const Object* object, const char* name, u32 length) {
        return object->mpName != nullptr && std::strlen(object->mpName) == length &&
               strncasecmp(object->mpName, name, length) == 0;
    };
    u32 l = 0;
    u32 r = 0;
    for (u32 s = 1; s < mObjectNum && (l == 0 || r == 0); ++s) {
        const Object* object = mpObjectTable[s];
        if (!isFunction(object)) continue;
        if (l == 0 && matches(object, left, leftLength)) l = s;
        if (r == 0 && matches(object, right, rightLength)) r = s;
    }
    if ((l == 0 && r != 0) || mReferenceTargetNum >= REFERENCE_TARGET_NUM) return;
    const u32 leftHash = l != 0 ? getIdentity(l) & ~0xFFFu : 0;
    ReferenceTarget& entry = mReferenceTargets[mReferenceTargetNum++];
    entry.mSlot = l;
    entry.mMatch = Slot{r != 0 ? mDefaultSlots[r].mpValue : nullptr, (r != 0 ? getIdentity(r) : 0) ^ leftHash, 0};
    entry.mReplace = Slot{mDefaultSlots[slot].mpValue, getIdentity(slot) ^ leftHash, 0};
}

// ---- The object index ----

void sShader2::freeObjectIndex() {
    freeArray(mpObjectIndex);
    freeArray(mpHashOrder);
    freeArray(mpChildPool);
    mpObjectIndex = nullptr;
    mpHashOrder = nullptr;
    mHashOrderNum = 0;
    mpChildPool = nullptr;
}

void sShader2::buildObjectIndex() {
    freeObjectIndex();
    if (mObjectNum == 0) return;
    // Each function's children, functions first; each group stops at what
    // its 6-bit count can hold, and slots outside the table are left out.
    u64 total = 0;
    auto eachChild = [&](const Function* function, bool functions, auto&& visit) {
        u32 taken = 0;
        for (u32 i = 0; i < function->getChildCount() && function->mpChildren != nullptr; ++i) {
            const u32 child = function->mpChildren[i];
            if (child == 0 || child >= mObjectNum || mpObjectTable[child] == nullptr) continue;
            if (isFunction(mpObjectTable[child]) != functions || taken == CHILD_GROUP_MAX) continue;
            ++taken;
            visit(static_cast<u16>(child));
        }
        return taken;
    };
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        if (!isFunction(mpObjectTable[slot])) continue;
        const Function* function = static_cast<const Function*>(mpObjectTable[slot]);
        total += eachChild(function, true, [](u16) {}) + eachChild(function, false, [](u16) {});
    }
    mpObjectIndex = allocateArray<IndexRecord>(mObjectNum);
    mpHashOrder = allocateArray<u32>(mObjectNum);
    mpChildPool = allocateArray<u16>(total);
    if (mpObjectIndex == nullptr || mpHashOrder == nullptr || (total != 0 && mpChildPool == nullptr)) {
        kxFatalError("sShader2: no memory for the object index of %u objects", mObjectNum);
    }
    u64 used = 0;
    // Only slots that hold objects are searched by hash: a name may hash to
    // 0, the hash of the slots without one, and must be found by it, while
    // no look-up may answer a slot that holds nothing.
    mHashOrderNum = 0;
    for (u32 slot = 0; slot < mObjectNum; ++slot) {
        const Object* object = slot != 0 ? mpObjectTable[slot] : nullptr;
        if (object == nullptr) continue;
        mpHashOrder[mHashOrderNum++] = slot;
        IndexRecord& record = mpObjectIndex[slot];
        record.mWord = nameHashOf(object);
        if (!isFunction(object)) continue;
        const Function* function = static_cast<const Function*>(object);
        u16* list = mpChildPool + used;
        const u32 functions = eachChild(function, true, [&](u16 child) { mpChildPool[used++] = child; });
        const u32 others = eachChild(function, false, [&](u16 child) { mpChildPool[used++] = child; });
        if (functions + others == 0) continue;
        record.mWord |= functions << 20 | others << 26;
        record.mpChildren = list;
    }
    checkHashConflicts();
    std::stable_sort(mpHashOrder, mpHashOrder + mHashOrderNum, [&](u32 a, u32 b) {
        return mpObjectIndex[a].getHash() < mpObjectIndex[b].getHash();
    });
}

// Ends the program on the first pair of slots j < k (lowest j, then lowest
// k) whose names share a hash.
void sShader2::checkHashConflicts() const {
    u32* order = allocateArray<u32>(mObjectNum);
    if (order == nullptr) return;
    u32 count = 0;
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        if (mpObjectTable[slot] != nullptr) order[count++] = slot;
    }
    std::stable_sort(order, order + count,
                     [&](u32 a, u32 b) { return mpObjectIndex[a].getHash() < mpObjectIndex[b].getHash(); });
    u32 first = 0;
    u32 second = 0;
    for (u32 i = 1; i < count; ++i) {
        if (mpObjectIndex[order[i]].getHash() != mpObjectIndex[order[i - 1]].getHash()) continue;
        u32 start = i - 1;
        while (start > 0 && mpObjectIndex[order[start - 1]].getHash() == mpObjectIndex[order[i]].getHash()) --start;
        if (first == 0 || order[start] < first) {
            first = order[start];
            second = order[start + 1];
        }
    }
    freeArray(order);
    if (first != 0) kxFatalError("Shader object id conflict. %s : %s", mpObjectTable[first]->mpName, mpObjectTable[second]->mpName);
}

u32 sShader2::getIdentity(u32 slot) const {
    if (slot >= mObjectNum || mpObjectIndex == nullptr) return 0;
    return slot | mpObjectIndex[slot].getHash() << 12;
}

u32 sShader2::findObjectByName(const char* name) const {
    if (name == nullptr || mObjectNum <= 1) return 0;
    for (u32 slot = 1; slot < mObjectNum; ++slot) {
        const Object* object = mpObjectTable[slot];
        if (object != nullptr && object->mpName != nullptr && std::strcmp(object->mpName, name) == 0) {
            return getIdentity(slot);
        }
    }
    return 0;
}

u32 sShader2::findObjectById(u32 identity) const {
    const u32 h = identity & ~0xFFFu;
    if (mHashOrderNum == 0 || mpObjectIndex == nullptr) return 0;
    auto hashAt = [&](u32 slot) { return mpObjectIndex[slot].getHash() << 12; };
    if (mHashOrderNum <= 2) {
        for (u32 i = 0; i < mHashOrderNum; ++i) {
            if (hashAt(mpHashOrder[i]) == h) return mpHashOrder[i] | h;
        }
        return 0;
    }
    u32 lo = 0;
    u32 hi = mHashOrderNum - 1;
    while (true) {
        const u32 mid = (lo + hi) / 2;
        const u32 at = hashAt(mpHashOrder[mid]);
        if (at == h) return mpHashOrder[mid] | h;
        if (lo >= hi) return 0;
        if (at < h) {
            lo = mid + 1;
        } else {
            if (mid == 0) return 0;
            hi = mid - 1;
        }
    }
}

// ---- Compiled packages and areas ----

cResource* sShader2::loadPackage(const char* name) {
    sResource* manager = sResource::getInstance();
    KxDTI* archiveClass = builtClass("rArchive");
    if (manager == nullptr || archiveClass == nullptr) return nullptr;
    const char* platform = getPlatformName(-1);
    KxString packagePath;
    KxString archivePath;
    if (name != nullptr) {
        packagePath.format("sc\\%s\\%s", platform, name);
        archivePath.format("sa\\%s\\%s", platform, name);
    } else {
        packagePath.format("sc\\%s\\root", platform);
        archivePath.format("sa\\%s\\root", platform);
    }
    KxString file;
    manager->makeTypePath(file, archiveClass, archivePath.text());
    if (file.isEmpty() || !kxFileExists(file.text())) return nullptr;
    cResource* archive = manager->getResource(archiveClass, archivePath.text(), sResource::OPTION_SYNC);
    KxDTI* packageClass = builtClass("rShaderPackage");
    cResource* package =
        packageClass != nullptr ? manager->getResource(packageClass, packagePath.text(), sResource::OPTION_SYNC) : nullptr;
    if (archive != nullptr) manager->release(archive);
    return package;
}

void sShader2::addConflict(u32 key) {
    for (u32 i = 0; i < mConflictSIDNum; ++i) {
        if (mConflictSID[i] == key) return;
    }
    if (mConflictSIDNum < CONFLICT_NUM) mConflictSID[mConflictSIDNum++] = key;
}

namespace {

bool sameProgram(const KxShaderProgram& a, const KxShaderProgram& b) {
    if (a.mFlags != b.mFlags || a.mSpare0 != b.mSpare0 || a.mObjectCount != b.mObjectCount) return false;
    if (std::memcmp(a.mStages, b.mStages, sizeof(a.mStages)) != 0) return false;
    return a.mObjectCount == 0 || std::memcmp(a.mpObjects, b.mpObjects, 4ull * a.mObjectCount) == 0;
}

}  // namespace

// A 32-bit key that two packages answer with different programs, or that
// one package holds only for its 64-bit look-up, is decided by whole keys.
void sShader2::scanPackageConflicts() {
    cProgramMemo::forgetAll();
    std::memset(mConflictSID, 0, sizeof(mConflictSID));
    mConflictSIDNum = 0;
    mDuplicatedShader = 0;
    for (u32 s = 0; s < PACKAGE_SLOT_NUM; ++s) {
        const auto* source = static_cast<const rShaderPackage*>(mpPackages[s]);
        if (source == nullptr) continue;
        source->forEachNode([&](const rShaderPackage::Node& node) {
            const u32 key = static_cast<u32>(node.mKey);
            const KxShaderProgram* own = source->getProgram(node.mEntry & ~rShaderPackage::NO_KEY32);
            for (u32 t = 0; t < PACKAGE_SLOT_NUM; ++t) {
                const auto* other = static_cast<const rShaderPackage*>(mpPackages[t]);
                if (t == s || other == nullptr) continue;
                if (const KxShaderProgram* answer = other->findByKey32(key)) {
                    if (own != nullptr && sameProgram(*own, *answer)) {
                        ++mDuplicatedShader;
                    } else {
                        addConflict(key);
                    }
                } else if (other->hasKey32(key)) {
                    addConflict(key);
                }
            }
        });
    }
}

void sShader2::setPackageSlot(u32 index, cResource* package) {
    if (index >= PACKAGE_SLOT_NUM) return;
    sResource* manager = sResource::getInstance();
    if (mpPackages[index] != nullptr && manager != nullptr) manager->release(mpPackages[index]);
    mpPackages[index] = package;
    cProgramMemo::forgetAll();
}

void sShader2::releasePackages() {
    cProgramMemo::forgetAll();
    sResource* manager = sResource::getInstance();
    for (cResource*& package : mpPackages) {
        if (package != nullptr && manager != nullptr) manager->release(package);
        package = nullptr;
    }
}

void sShader2::update() {
    const sArea* areas = sArea::getInstance();
    if (areas == nullptr) return;
    cArea* top = nullptr;
    for (u32 slot = 0; slot < sArea::STACK_NUM; ++slot) {
        if (areas->getArea(slot) != nullptr) top = areas->getArea(slot);
    }
    if (top != nullptr && top->getShaderArchive() != nullptr) changeArea(top);
}

void sShader2::changeArea(cArea* area) {
    if (area == nullptr) return;
    const char* name = area->getAreaName();
    if (name == nullptr || std::strcmp(name, mAreaName) == 0) return;
    // No recorded command may still use a program of the old area.
    if (sRender* render = sRender::getInstance()) {
        render->executeFrame();
        render->flushFrame();
    }
    if (sUnit* units = sUnit::getInstance()) units->flushDrawCommandCache();
    releaseAreaObjects();
    sResource* manager = sResource::getInstance();
    if (mpPackages[1] != nullptr && manager != nullptr) manager->release(mpPackages[1]);
    mpPackages[1] = loadPackage(name);
    scanPackageConflicts();
    std::strncpy(mAreaName, name, AREA_NAME_SIZE - 1);
    mAreaName[AREA_NAME_SIZE - 1] = '\0';
}

// Programs and device objects of the area being left go; the rest close up.
void sShader2::releaseAreaObjects() {
    KxAllocator* programs = allocator();
    u32 kept = 0;
    for (u32 i = 0; i < mShaderNum; ++i) {
        if ((mPrograms[i].mKindWord & AREA_BIT) == 0) {
            mPrograms[kept++] = mPrograms[i];
        } else if (mPrograms[i].mpProgram != nullptr && programs != nullptr) {
            programs->free(mPrograms[i].mpProgram);
        }
    }
    for (u32 i = kept; i < mShaderNum; ++i) mPrograms[i] = ProgramEntry{};
    mShaderNum = kept;
    kept = 0;
    for (u32 i = 0; i < mCacheNum; ++i) {
        if ((mCache[i].mKindWord & AREA_BIT) == 0) {
            mCache[kept++] = mCache[i];
        } else {
            releaseCacheEntry(mCache[i]);
        }
    }
    for (u32 i = kept; i < mCacheNum; ++i) mCache[i] = CacheEntry{nullptr, 0, 0};
    mCacheNum = kept;
}

void sShader2::setDynamicShaderLoading(bool on) {
    if (on == mDynamicShaderLoading) return;
    mDynamicShaderLoading = on;
    if (sRender* render = sRender::getInstance()) render->executeFrame();
    freePrograms();
}
