#include "fx/effect/rEffectList.h"

#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "fx/effect/EffectListBlocks.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rEffectList, cResource, 0);

namespace {

using nEffectFile::readAt;

template <class T>
void writeAt(u8* bytes, u32 offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

KxDTI* classNamed(const char* name) { return KxDTI::findById(KxDTI::idFromName(name)); }

// Of the types that bind their textures (effectTypeHasTextures), those whose
// animation path is required.
bool requiresAnimation(u32 type) {
    return type == 0 || type == 3 || type == 13 || type == 19 || type == 20 || type == 21;
}

// The lists this thread is binding, outermost first. The manager enters a
// list only after it has loaded, so a list that names itself, directly or
// through others, would load again without end: a list on the chain is not
// fetched and its slot fails instead.
constexpr u32 kChainDepth = 16;
thread_local const char* tBindChain[kChainDepth];
thread_local u32 tBindDepth = 0;

bool isOnBindChain(const char* path) {
    if (tBindDepth >= kChainDepth) return true;
    for (u32 i = 0; i < tBindDepth; ++i)
        if (std::strcmp(tBindChain[i], path) == 0) return true;
    return false;
}

struct BindChainScope {
    explicit BindChainScope(const char* path) : mPushed(tBindDepth < kChainDepth) {
        if (mPushed) tBindChain[tBindDepth++] = path;
    }
    ~BindChainScope() {
        if (mPushed) --tBindDepth;
    }
    BindChainScope(const BindChainScope&) = delete;
    BindChainScope& operator=(const BindChainScope&) = delete;
    bool mPushed;
};

}  // namespace

rEffectList::rEffectList() { mAttr = ATTR; }

rEffectList::~rEffectList() { freeEntries(); }

void rEffectList::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rEffectList::getResourceSize>(this, "mResourceSize", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getBaseFps>(this, "mBaseFps", KX_PROP_TYPE_F32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getListNum>(this, "mListNum", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getJointNum>(this, "mJointNum", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getJointShare>(this, "mJointShare", KX_PROP_TYPE_BOOL, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getUnitGeneratorType>(this, "mUnitGeneratorType", KX_PROP_TYPE_U32,
                                                                      KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rEffectList::getUnitMoveType>(this, "mUnitMoveType", KX_PROP_TYPE_U32,
                                                                 KX_PROP_READONLY));
}

bool rEffectList::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    if (file.bytes() == nullptr || !readHeader(file.bytes(), file.size())) return false;
    return takeBody(file.bytes());
}

// Checks the whole file before anything of the previous data changes.
bool rEffectList::readHeader(const u8* file, u32 size) {
    if (size < HEADER_BYTES) return false;
    if (readAt<u32>(file, 0) != MAGIC || readAt<u32>(file, 4) != VERSION) return false;
    const u32 bodySize = readAt<u32>(file, 8);
    if (bodySize == 0 || bodySize > size - HEADER_BYTES) return false;
    const u32 listNum = readAt<u16>(file, 16);
    const u32 jointNum = readAt<u16>(file, 18);
    return u64(listNum) * DESCRIPTOR_BYTES + u64(jointNum) * 4 <= bodySize;
}

bool rEffectList::takeBody(const u8* file) {
    freeEntries();
    mBaseFps = readAt<f32>(file, 12);
    mListNum = readAt<u16>(file, 16);
    mJointNum = readAt<u16>(file, 18);
    mListFlags = readAt<u32>(file, 20) & LIST_FLAG_MASK;
    mUnitCommonOffset = readAt<u32>(file, 32);
    mUnitMotionOffset = readAt<u32>(file, 36);
    mUnitJointOffset = readAt<u32>(file, 40);
    mListExtraOffset = readAt<u32>(file, 44);
    const u32 count = mListNum + (getUnitGeneratorType() != 0 ? 1 : 0);
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator == nullptr) return false;
    if (count != 0) {
        void* states = allocator->alloc(u64(count) * sizeof(EntryState), 16);
        if (states == nullptr) return false;
        mpEntries = static_cast<EntryState*>(states);
        for (u32 i = 0; i < count; ++i) new (&mpEntries[i]) EntryState();
        mEntryStateNum = count;
    }
    const u32 bodySize = readAt<u32>(file, 8);
    mpBody = static_cast<u8*>(allocator->alloc(bodySize, 16));
    if (mpBody == nullptr) return false;
    std::memcpy(mpBody, file + HEADER_BYTES, bodySize);
    mBodySize = bodySize;
    bindEntries();
    return true;
}

bool rEffectList::save(KxStream& stream) {
    if (mpBody == nullptr) return false;
    u8 header[HEADER_BYTES] = {};
    writeAt<u32>(header, 0, MAGIC);
    writeAt<u32>(header, 4, VERSION);
    writeAt<u32>(header, 8, mBodySize);
    writeAt<f32>(header, 12, mBaseFps);
    writeAt<u16>(header, 16, mListNum);
    writeAt<u16>(header, 18, mJointNum);
    writeAt<u32>(header, 20, mListFlags & LIST_FLAG_MASK);
    writeAt<u32>(header, 32, mUnitCommonOffset);
    writeAt<u32>(header, 36, mUnitMotionOffset);
    writeAt<u32>(header, 40, mUnitJointOffset);
    writeAt<u32>(header, 44, mListExtraOffset);
    return nEffectFile::writeWhole(stream, header, HEADER_BYTES, mpBody, mBodySize);
}

void rEffectList::unload() {
    freeEntries();
    mBaseFps = 0.0f;
    mListFlags = JOINT_SHARE;
    mListNum = mJointNum = 0;
    mUnitCommonOffset = mUnitMotionOffset = mUnitJointOffset = mListExtraOffset = 0;
    mAttr = ATTR;
}

void rEffectList::freeEntries() {
    for (u32 i = 0; i < mEntryStateNum; ++i) clearEntry(mpEntries[i]);
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (mpEntries != nullptr) allocator->free(mpEntries);
    mpEntries = nullptr;
    mEntryStateNum = 0;
    if (mpBody != nullptr) allocator->free(mpBody);
    mpBody = nullptr;
    mBodySize = 0;
    if (mpChildList != nullptr) sResource::getInstance()->release(mpChildList);
    mpChildList = nullptr;
}

void rEffectList::clearEntry(EntryState& state) {
    for (cResource*& held : state.mpResource) {
        if (held != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(held);
        held = nullptr;
    }
    state.mBindFlags = 0;
    state.mTraits = 0;
}

u32 rEffectList::getDescriptorWord(u32 n, u32 k) const {
    if (n >= mListNum || k > 3 || mpBody == nullptr) return 0;
    return readAt<u32>(mpBody, n * DESCRIPTOR_BYTES + k * 4);
}

u32 rEffectList::getMotionKind(u32 n) const {
    return n == mListNum ? getUnitMoveType() : getDescriptorWord(n, 3) & 0xF;
}

cEffectBlock rEffectList::getCommonBlock(u32 n) const {
    return n == mListNum ? block(mUnitCommonOffset) : wordBlock(getDescriptorWord(n, 0));
}

cEffectBlock rEffectList::getMotionBlock(u32 n) const {
    return n == mListNum ? block(mUnitMotionOffset) : wordBlock(getDescriptorWord(n, 3));
}

u32 rEffectList::getJointOffset(u32 n) const {
    if (n >= mJointNum || mpBody == nullptr) return 0;
    // The joint table follows the descriptors.
    return readAt<u32>(mpBody, u32(mListNum) * DESCRIPTOR_BYTES + n * 4);
}

f32 rEffectList::getTextureInvWidth(const EntryState& state) {
    for (u32 slot = 0; slot < 3; ++slot)
        if (state.mpResource[slot] != nullptr) return static_cast<rTexture*>(state.mpResource[slot])->getInverseWidth();
    return 0.0f;
}

f32 rEffectList::getTextureInvHeight(const EntryState& state) {
    for (u32 slot = 0; slot < 3; ++slot)
        if (state.mpResource[slot] != nullptr) return static_cast<rTexture*>(state.mpResource[slot])->getInverseHeight();
    return 0.0f;
}

// Binding.

void rEffectList::bindEntries() {
    if (mpEntries == nullptr && mpBody == nullptr) return;
    BindChainScope chain(getPath());
    for (u32 n = 0; n < mEntryStateNum; ++n) bindEntry(n);
    bindChildList();
}

bool rEffectList::entryFits(u32 n) const {
    const cEffectBlock common = getCommonBlock(n);
    const cEffectBlock motion = getMotionBlock(n);
    const u32 kind = getMotionKind(n);
    if (common && !effectCommonBlockFits(common)) return false;
    if (motion && !effectMotionBlockFits(motion, kind)) return false;
    if (n == mListNum) return mUnitJointOffset == 0 || getUnitJointBlock().holds(0, nEffectJoint::EXTENT);
    if (getDescriptorWord(n, 0) >= 256 && !common) return false;
    if (getDescriptorWord(n, 3) >= 256 && !motion) return false;
    if (getJointIndex(n) >= mJointNum || !getJointBlock(getJointIndex(n)).holds(0, nEffectJoint::EXTENT)) return false;
    const cEffectBlock type = getTypeBlock(n);
    if (getDescriptorWord(n, 1) >= 256 && !effectTypeBlockFits(type, getTypeCode(n))) return false;
    const cEffectBlock aux = getAuxBlock(n);
    return getDescriptorWord(n, 2) < 256 || effectAuxBlockFits(aux, getFadeMode(n));
}

void rEffectList::bindEntry(u32 n) {
    EntryState& state = mpEntries[n];
    clearEntry(state);
    if (!entryFits(n)) {
        state.mBindFlags = MALFORMED;
        return;
    }
    if (const cEffectBlock common = getCommonBlock(n)) bindCommonBlock(state, common);
    if (const cEffectBlock motion = getMotionBlock(n)) bindMotionBlock(state, motion, getMotionKind(n));
    if (n == mListNum) return;
    if (const cEffectBlock type = getTypeBlock(n)) bindTypeBlock(state, type, getTypeCode(n));
}

void rEffectList::fetch(EntryState& state, const char* className, const char* path, u32 slot) {
    if (path[0] == '\0') return;
    sResource* manager = sResource::getInstance();
    KxDTI* record = classNamed(className);
    const bool cycle = record == &DTI && isOnBindChain(path);
    cResource* got = manager != nullptr && record != nullptr && !cycle
                         ? manager->getResource(record, path, sResource::OPTION_SYNC)
                         : nullptr;
    if (got == nullptr) {
        state.mBindFlags |= 1u << slot;
        return;
    }
    if (state.mpResource[slot] != nullptr) manager->release(state.mpResource[slot]);
    state.mpResource[slot] = got;
}

void rEffectList::bindCommonBlock(EntryState& state, const cEffectBlock& common) {
    fetch(state, "rEffectStrip", common.pathAt(nEffectCommon::STRIP_PATH), SLOT_EMIT_STRIP);
    fetch(state, "rVibration", common.pathAt(nEffectCommon::VIBRATION_PATH), SLOT_VIBRATION);
    fetch(state, "rSoundRequest", common.pathAt(nEffectCommon::SOUND_PATH), SLOT_SOUND);
}

void rEffectList::bindMotionBlock(EntryState& state, const cEffectBlock& motion, u32 kind) {
    if (kind > 8) return;
    if (kind == 3) {
        const char* path = motion.pathField(nEffectMotion::STRIP_PATH);
        if (path[0] == '\0') state.mBindFlags |= MISSING_STRIP;
        fetch(state, "rEffectStrip", path, SLOT_PATH_STRIP);
    }
    const cEffectBlock collision = motion.sub(nEffectMotion::COLLISION);
    if (!collision) return;
    state.mTraits |= TRAIT_COLLISION;
    fetch(state, "rEffectList", collision.pathAt(nEffectCollision::BOUNCE_CHILD), SLOT_BOUNCE_CHILD);
    fetch(state, "rEffectList", collision.pathAt(nEffectCollision::FINAL_CHILD), SLOT_FINAL_CHILD);
}

void rEffectList::bindTypeBlock(EntryState& state, const cEffectBlock& type, u32 code) {
    using namespace nEffectType;
    if (code == 18) state.mTraits |= TRAIT_ADHESION;
    if (code == 6) {
        const u32 primitive = type.u32At(KIND_FIELDS) & 0xF;
        if (primitive != 1 && primitive != 3 && primitive != 5) return;
    }
    if (effectTypeHasTextures(code)) {
        const char* animation = type.pathField(ANIMATION_PATH);
        if (code == 16 || requiresAnimation(code))
            bindAnimation(state, animation);
        else
            fetch(state, "rEffectAnim", animation, SLOT_ANIMATION);
        bindTextures(state, type, code == 16);
        bindThirdTexture(state, type);
        return;
    }
    switch (code) {
        case 5: {
            const char* model = type.pathField(MODEL_PATH);
            if (model[0] == '\0') state.mBindFlags |= MISSING_MODEL;
            fetch(state, "rModel", model, SLOT_MODEL);
            if (type.u16At(MODEL_ANIMATION) != 0) bindAnimation(state, type.pathAt(MODEL_ANIMATION));
            break;
        }
        case 7:
            bindAnimation(state, type.pathField(FLARE_ANIMATION));
            bindTexture(state, type.pathField(FLARE_TEXTURE), 0);
            break;
        case 8:
            bindAnimation(state, type.pathField(MASS_ANIMATION));
            bindTexture(state, type.pathField(MASS_TEXTURE), 0);
            break;
        case 9: {
            const char* texture = type.pathField(FILTER_TEXTURE);
            if (type.u8At(FILTER_NO_TEXTURE) == 0 && texture[0] != '\0') bindTexture(state, texture, 0);
            break;
        }
        case 10: state.mTraits |= TRAIT_LIGHT; break;
        case 11: state.mTraits &= ~TRAIT_COLLISION; break;
        case 24: {
            const char* wind = type.pathField(GRASS_WIND_PATH);
            if (wind[0] == '\0') state.mBindFlags |= MISSING_GRASS_WIND;
            fetch(state, "rGrassWind", wind, SLOT_GRASS_WIND);
            state.mTraits |= TRAIT_FORCE;
            break;
        }
        case 25:
            fetch(state, "rEffectAnim", type.pathField(MASS_ANIMATION), SLOT_ANIMATION);
            bindTexture(state, type.pathField(MASS_TEXTURE), 0);
            break;
        default: break;
    }
}

void rEffectList::bindTextures(EntryState& state, const cEffectBlock& type, bool onlyNonEmpty) {
    for (u32 slot = 0; slot < 3; ++slot) {
        const char* path = type.pathField(nEffectType::TEXTURE_PATHS[slot]);
        if (!onlyNonEmpty || path[0] != '\0') bindTexture(state, path, slot);
    }
}

void rEffectList::bindThirdTexture(EntryState& state, const cEffectBlock& type) {
    state.mThirdTexture[0] = f32(type.u16At(nEffectType::THIRD_TEXTURE_1)) * 0.001f;
    state.mThirdTexture[1] = f32(type.u16At(nEffectType::THIRD_TEXTURE_2)) * 0.001f;
    state.mThirdTexture[2] = type.f32At(nEffectType::THIRD_TEXTURE_3);
    if ((type.u32At(nEffectType::DRAW_FLAGS) & nEffectType::DRAW_FLAG_TRAIT) != 0) state.mTraits |= TRAIT_DRAW_FLAG;
}

void rEffectList::bindAnimation(EntryState& state, const char* path) {
    if (path[0] == '\0') {
        state.mBindFlags |= MISSING_ANIMATION;
        return;
    }
    fetch(state, "rEffectAnim", path, SLOT_ANIMATION);
}

void rEffectList::bindTexture(EntryState& state, const char* path, u32 slot) {
    if (path[0] == '\0') {
        if (slot == 0) state.mBindFlags |= MISSING_TEXTURE0;
        return;
    }
    sResource* manager = sResource::getInstance();
    cResource* got = nullptr;
    bool target = false;
    if (manager != nullptr) {
        const struct {
            KxDTI* record;
            u32 options;
        } attempts[4] = {{&rTexture::DTI, sResource::OPTION_FIND_ONLY},
                         {&rRenderTargetTexture::DTI, sResource::OPTION_FIND_ONLY},
                         {&rTexture::DTI, sResource::OPTION_SYNC},
                         {&rRenderTargetTexture::DTI, sResource::OPTION_SYNC}};
        for (u32 i = 0; i < 4 && got == nullptr; ++i) {
            got = manager->getResource(attempts[i].record, path, attempts[i].options);
            target = attempts[i].record == &rRenderTargetTexture::DTI;
        }
    }
    if (got == nullptr) {
        state.mBindFlags |= 1u << slot;
        if (slot == 0) state.mBindFlags |= MISSING_TEXTURE0;
        return;
    }
    if (state.mpResource[slot] != nullptr) manager->release(state.mpResource[slot]);
    state.mpResource[slot] = got;
    if (target) state.mBindFlags |= RENDER_TARGET0 << slot;
}

void rEffectList::bindChildList() {
    sResource* manager = sResource::getInstance();
    if (mpChildList != nullptr && manager != nullptr) manager->release(mpChildList);
    mpChildList = nullptr;
    const cEffectBlock extra = getListExtraBlock();
    if (!extra || !effectListExtraBlockFits(extra)) return;
    const cEffectBlock child = extra.sub(nEffectListExtra::CHILD);
    const char* path = child.pathField(nEffectChild::PATH);
    if (!child || path[0] == '\0' || manager == nullptr || isOnBindChain(path)) return;
    mpChildList = static_cast<rEffectList*>(manager->getResource(&DTI, path, sResource::OPTION_SYNC));
}

bool rEffectList::storeBodyF32(u64 offset, f32 value) {
    if (mpBody == nullptr || offset + sizeof(f32) > mBodySize) return false;
    std::memcpy(mpBody + offset, &value, sizeof(f32));
    return true;
}
