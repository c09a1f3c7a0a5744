#include "render/scene/sScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/main/KxCallTrace.h"
#include "app/main/sAppItem.h"
#include "app/resource/sResource.h"
#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(sScene, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sScene::TextureInfo, "sScene::TextureInfo", KxObject, 0);

sScene* sScene::mpInstance = nullptr;

namespace {

constexpr u32 kParameterKind = 1;
constexpr u64 kAddressMask = (u64{1} << 52) - 1;

const sApp::ValueName kDetailNames[] = {{"HIGHEST", 0}, {"HIGH", 1},   {"MEDIUM", 2},
                                        {"LOW", 3},     {"LOWEST", 4}, {nullptr, 0}};
const sApp::ValueName kMipLimitNames[] = {{"1", 0},  {"2", 1},  {"4", 2},   {"8", 3},   {"16", 4},
                                          {"32", 5}, {"64", 6}, {"128", 7}, {"256", 8}, {nullptr, 0}};
const sApp::ValueName kSmaaNames[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {"ULTRA", 3}, {nullptr, 0}};

// "GROUP_0" to "GROUP_31" with the values 1 << n, ended by a null name; the
// wind groups are the first eight.
struct GroupNames {
    char mNames[32][12];
    sApp::ValueName mLights[33];
    sApp::ValueName mWinds[9];
    GroupNames() {
        for (u32 i = 0; i < 32; ++i) {
            std::snprintf(mNames[i], sizeof(mNames[i]), "GROUP_%u", i);
            mLights[i] = {mNames[i], s32(1u << i)};
            if (i < 8) mWinds[i] = mLights[i];
        }
        mLights[32] = {nullptr, 0};
        mWinds[8] = {nullptr, 0};
    }
};

const GroupNames& groupNames() {
    static const GroupNames kNames;
    return kNames;
}

sScene::TreeMember* treeMemberOf(cUnit* unit) { return dynamic_cast<sScene::TreeMember*>(unit); }


}  // namespace

void sScene::TextureInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_CSTRING, &mName, 0x30000));
}

sScene::sScene() { construct(); }

sScene::sScene(u32 capacity) : mCapacity(capacity) { construct(); }

void sScene::construct() {
    mpInstance = this;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator != nullptr && mCapacity != 0) {
        mpUnits = static_cast<cUnit**>(allocator->alloc(u64(mCapacity) * sizeof(cUnit*), 16));
    }
    if (mpUnits == nullptr) mCapacity = 0;
    createJointTextures();
    createSystemTextures();
    createMeshes();
    listTextureInfos();
    registerOptions();
    mpTrees[TREE_LIGHTS] = kxNew<cDynamicBVHCollision>();
    mpTrees[TREE_WINDS] = kxNew<cDynamicBVHCollision>();
}

sScene::~sScene() {
    clear();
    for (cDynamicBVHCollision*& tree : mpTrees) {
        delete tree;
        tree = nullptr;
    }
    if (mpUnits != nullptr) kxAllocatorOf(&DTI)->free(mpUnits);
    mpUnits = nullptr;
    releaseJointTextures();
    releaseMeshes();
    releaseSystemTextures();
    if (mpTestTexture != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpTestTexture);
    mpTestTexture = nullptr;
    if (mpInstance == this) mpInstance = nullptr;
}

void sScene::listTextureInfos() {
    const sShader2* shader = sShader2::getInstance();
    for (u32 slot = 0; shader != nullptr && slot < shader->getObjectNum(); ++slot) {
        const nShader::Object* object = shader->getObject(slot);
        if (object == nullptr || object->getKind() != kParameterKind || object->mpName == nullptr) continue;
        if (mTextureInfoNum == TEXTURE_INFO_MAX) break;
        mTextureInfos[mTextureInfoNum].mName = object->mpName;
        mTextureInfos[mTextureInfoNum].mSlot = slot;
        ++mTextureInfoNum;
    }
}

void sScene::registerOptions() {
    sApp* app = sApp::getInstance();
    if (app == nullptr) return;
    using Item = sApp::Item;
    app->addEnumItem(Item::GROUP_GRAPHICS, KxProperty::field(this, "TextureDetail", KX_PROP_TYPE_U32, &mTextureDetail),
                     kDetailNames, nullptr, nullptr);
    app->addEnumItem(Item::GROUP_GRAPHICS,
                     KxProperty::field(this, "TextureMipLimite", KX_PROP_TYPE_U32, &mTextureMipLimite),
                     kMipLimitNames, nullptr, nullptr);
    app->addEnumItem(Item::GROUP_GRAPHICS, KxProperty::field(this, "SMAA Quality", KX_PROP_TYPE_U32, &mSmaaQuality),
                     kSmaaNames, nullptr, nullptr);
}

void sScene::buildPropertyList(KxPropertyList& list) {
    constexpr u32 kTool = 0x8000000;
    list.add(KxProperty::field(this, "mUseBalanceSimulatedLighting", KX_PROP_TYPE_BOOL, &mUseBalanceSimulatedLighting,
                               kTool));
    list.add(KxProperty::accessor<&sScene::getUseApproximateLighting, &sScene::setUseApproximateLighting>(
        this, "mUseApproximateLighting", KX_PROP_TYPE_BOOL, kTool));
    list.add(KxProperty::field(this, "mUseBruteForceLighting", KX_PROP_TYPE_BOOL, &mUseBruteForceLighting, kTool));
    list.add(KxProperty::field(this, "mUberWindThreshold", KX_PROP_TYPE_S32, &mUberWindThreshold, kTool));
    list.add(KxProperty::field(this, "mUnitNum", KX_PROP_TYPE_U32, &mUnitNum, 0x30000));
    list.add(KxProperty::field(this, "mUseBVH", KX_PROP_TYPE_BOOL, &mUseBVH));
    list.add(KxProperty::field(this, "mShowLightTree", KX_PROP_TYPE_BOOL, &mShowLightTree));
    list.add(KxProperty::field(this, "mShowWindTree", KX_PROP_TYPE_BOOL, &mShowWindTree));
    list.add(KxProperty::field(this, "mDebugView", KX_PROP_TYPE_S32, &mDebugView));
    list.add(KxProperty::field(this, "mTestParam", KX_PROP_TYPE_VECTOR4, &mTestParam));
    list.add(KxProperty::field(this, "mTestPosition", KX_PROP_TYPE_VECTOR3, &mTestPosition));
    list.add(KxProperty::field(this, "mTestDirection", KX_PROP_TYPE_VECTOR3, &mTestDirection));
    list.add(KxProperty::field(this, "mTestColor", KX_PROP_TYPE_VECTOR4, &mTestColor));
    list.add(KxProperty::field(this, "mTestType", KX_PROP_TYPE_F32, &mTestType));
    list.add(KxProperty::field(this, "mDummyColor", KX_PROP_TYPE_VECTOR4, &mDummyColor));
    list.add(KxProperty::field(this, "mpTestTexture", KX_PROP_TYPE_CLASSREF, &mpTestTexture));
    list.add(KxProperty::field(this, "mWireFrame", KX_PROP_TYPE_BOOL, &mWireFrame));
    list.add(KxProperty::arrayAccessor<&sScene::getTextureInfoElement, nullptr, &sScene::getTextureInfoCount,
                                       &sScene::resizeTextureInfos>(this, "mTextureInfos", KX_PROP_TYPE_CLASS,
                                                                    0x200000));
}

bool sScene::isUnitDrawn(const cUnit* unit) {
    if (const sUnit* units = sUnit::getInstance()) return units->isDrawable(unit);
    return unit->getBeFlag() == cUnit::BE_ALIVE && unit->getDraw() && unit->isShown();
}

bool sScene::isUnitVisible(const cUnit* unit, u32 viewportMask) const {
    return unit != nullptr && (unit->getDrawView() & viewportMask & 0x3FF) != 0 && isUnitDrawn(unit);
}

void sScene::setUseApproximateLighting(const bool& on) {
    if (on == mUseApproximateLighting) return;
    mUseApproximateLighting = on;
    mBruteForceIdentity = on ? APPROXIMATE_IDENTITY : BRUTE_FORCE_IDENTITY;
}

const sApp::ValueName* sScene::getLightGroupNames() const { return groupNames().mLights; }

const sApp::ValueName* sScene::getWindGroupNames() const { return groupNames().mWinds; }

void sScene::registerUnit(cUnit* unit) {
    if (unit == nullptr) return;
    lock();
    if (mUnitNum < mCapacity) mpUnits[mUnitNum++] = unit;
    unlock();
}

void sScene::unregisterUnit(cUnit* unit) {
    if (unit == nullptr) return;
    lock();
    for (u32 i = 0; i < mUnitNum; ++i) {
        if (mpUnits[i] != unit) continue;
        mpUnits[i] = nullptr;
        while (mUnitNum > 0 && mpUnits[mUnitNum - 1] == nullptr) --mUnitNum;
        break;
    }
    unlock();
}

// Kind in bits 60-63, sub-key in 52-59, bits 4-55 of the address below.
u64 sScene::sortKey(cUnit* unit) {
    s32 kind = KIND_OTHER;
    s32 order = 0;
    const u32 state = unit->getBeFlag();
    if (state == cUnit::BE_NEW || state == cUnit::BE_ALIVE) unit->getSceneOrder(kind, order);
    if (kind < 0 || kind >= s32(KIND_NUM)) kind = KIND_OTHER;
    const u64 address = reinterpret_cast<uintptr_t>(unit);
    return u64(kind) << 60 | u64(u32(order) & 0xFF) << 52 | ((address >> 4) & kAddressMask);
}

void sScene::sortUnits() {
    std::vector<std::pair<u64, cUnit*>> keyed;
    keyed.reserve(mUnitNum);
    for (u32 i = 0; i < mUnitNum; ++i) {
        if (mpUnits[i] != nullptr) keyed.emplace_back(sortKey(mpUnits[i]), mpUnits[i]);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (KindRange& range : mKindRanges) range = KindRange{};
    mUnitNum = u32(keyed.size());
    u32 sum = 0;
    u32 previous = 0;
    for (u32 i = 0; i < mUnitNum; ++i) {
        mpUnits[i] = keyed[i].second;
        const u32 kind = u32(keyed[i].first >> 60);
        if (kind != previous) {
            sum += mKindRanges[previous].mCount;
            mKindRanges[kind].mFirst = sum;
        }
        ++mKindRanges[kind].mCount;
        previous = kind;
    }
}

void sScene::update() {
    kxTraceCall("sScene", "update");
    lock();
    sortUnits();
    unlock();
    if (!mUseBVH) return;
    keepTree(KIND_LOCAL_LIGHT, TREE_LIGHTS);
    keepTree(KIND_WIND, TREE_WINDS);
}

void sScene::insertIntoTree(u32 tree, cUnit* unit, TreeMember* member, BvhHandle* handle) {
    Box box;
    if (mpTrees[tree] == nullptr || !member->getBvhBox(box)) return;
    lock();
    handle->mpNode = mpTrees[tree]->insert(box, unit);
    handle->mTree = tree;
    unlock();
}

// A tree unit that is drawn (and is a local light or a point or line wind)
// is inserted or refitted; one that is not leaves its tree. A wind of
// another kind that holds a node is still refitted while drawn.
void sScene::keepTree(u32 kind, u32 tree) {
    const KindRange range = mKindRanges[kind];
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cUnit* unit = mpUnits[i];
        TreeMember* member = unit != nullptr ? treeMemberOf(unit) : nullptr;
        BvhHandle* handle = member != nullptr ? member->getBvhHandle() : nullptr;
        if (handle == nullptr) continue;
        const bool drawn = isUnitDrawn(unit);
        if (handle->mpNode == nullptr) {
            if (drawn && member->entersTree()) insertIntoTree(tree, unit, member, handle);
            continue;
        }
        Box box;
        if (drawn && (tree == TREE_WINDS || member->entersTree()) && member->getBvhBox(box)) {
            updateBvhNode(box, handle);
        } else {
            removeFromBvh(handle);
        }
    }
}

void sScene::updateBvhNode(const Box& box, BvhHandle* handle) {
    if (handle == nullptr || handle->mpNode == nullptr || handle->mTree > 1 || mpTrees[handle->mTree] == nullptr) {
        return;
    }
    if (cDynamicBVHCollision::sameBox(box, handle->mpNode->mAABB)) return;
    lock();
    mpTrees[handle->mTree]->update(box, handle->mpNode, 2);
    unlock();
}

void sScene::removeFromBvh(BvhHandle* handle) {
    if (handle == nullptr) return;
    cDynamicBVHCollision* tree = handle->mTree <= 1 ? mpTrees[handle->mTree] : nullptr;
    if (handle->mpNode != nullptr && tree != nullptr && tree->hasRoot()) {
        lock();
        const u32 leaves = tree->getLeafCount();
        tree->remove(handle->mpNode);
        if (leaves != 0 && !tree->hasRoot()) tree->clear();
        unlock();
    }
    *handle = BvhHandle{};
}

void sScene::clear() {
    lock();
    std::fill(std::begin(mJointAllocated), std::end(mJointAllocated), 0u);
    std::fill(std::begin(mJointWritten), std::end(mJointWritten), 0u);
    sortUnits();
    for (u32 kind : {KIND_LOCAL_LIGHT, KIND_WIND}) {
        const KindRange range = mKindRanges[kind];
        for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
            TreeMember* member = mpUnits[i] != nullptr ? treeMemberOf(mpUnits[i]) : nullptr;
            if (member != nullptr) removeFromBvh(member->getBvhHandle());
        }
    }
    for (cDynamicBVHCollision* tree : mpTrees) {
        if (tree != nullptr) tree->clear();
    }
    mUnitNum = 0;
    unlock();
}

void sScene::translate(const KxVector4& offset) {
    for (cDynamicBVHCollision* tree : mpTrees) {
        if (tree != nullptr) tree->translate({offset.x, offset.y, offset.z, 0.0f});
    }
}

