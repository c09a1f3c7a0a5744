#include "gui/unit/uGUI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "gui/variable/cGUIVariable.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/sCamera.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uGUI, uCoord, 0);

namespace {

constexpr u32 kEventFlags = 0xA0000;

void setActiveThunk(void* owner, u32, const void* in, u32 size) {
    static_cast<cGUIInstance*>(owner)->setActive(size != 0 && *static_cast<const u8*>(in) != 0);
}

// What an Execute track drives: the instance's active bit.
const sGUI::PropertyEntry kExecuteProperty{KX_PROP_TYPE_BOOL, 0, "Execute", &setActiveThunk, nullptr};

bool isInstanceClass(const KxDTI* record) {
    for (const KxDTI* r = record; r != nullptr; r = r->getParent()) {
        if (r == &cGUIInstance::DTI) return !record->isAbstract() && record->canCreate();
    }
    return false;
}

cGUIInstance* newInstanceOf(const KxDTI* record) {
    if (record == nullptr || !isInstanceClass(record)) return nullptr;
    KxObject* object = record->newInstance();
    return static_cast<cGUIInstance*>(object);
}

}  // namespace

uGUI::uGUI() {
    // Drawn in the screen's GUI pass, like every GUI the game files.
    setDrawMode(1);
    for (KxVector2& f : mFactors) f = KxVector2{1.0f, 1.0f};
    mVariables.setAutoDelete(true);
}

uGUI::~uGUI() {
    releaseResource();
    mVariables.deleteAll(true);
}

void uGUI::buildPropertyList(KxPropertyList& list) {
    uCoord::buildPropertyList(list);
    KxProperty custom;
    list.add(KxProperty::initCustom<&uGUI::getResourceValue, &uGUI::setResourceValue>(custom, this, "mpResource",
                                                                                      "resource", 0));
    list.add(KxProperty::accessor<&uGUI::getVirtualScreen, &uGUI::setVirtualScreen>(this, "VirtualScreen",
                                                                                    KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uGUI::getUseViewInstance, &uGUI::setUseViewInstance>(this, "UseViewInstance",
                                                                                        KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uGUI::getManual3DPriority, &uGUI::setManual3DPriority>(this, "Manual3DPriority",
                                                                                          KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uGUI::getPlay, &uGUI::setPlayValue>(this, "Play", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uGUI::getWait, &uGUI::setWait>(this, "Wait", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "Variable", KX_PROP_TYPE_CLASS, &mVariables));
    list.add(KxProperty::accessor<&uGUI::getPriority, &uGUI::setPriority>(this, "Priority", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uGUI::getScreenLayer, &uGUI::setScreenLayer>(this, "ScreenLayer",
                                                                                KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uGUI::getDrawStencil, &uGUI::setDrawStencil>(this, "DrawStencil",
                                                                                KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uGUI::getStencilRef, &uGUI::setStencilRef>(this, "StencilRef", KX_PROP_TYPE_U8));
    KxProperty clear = KxProperty::event<&uGUI::clearDrawBuffer>(this, "ClearDrawBuffer");
    clear.mAttr |= kEventFlags;
    list.add(clear);
}

void uGUI::setPriority(u32 value) {
    mPriority = !getManual3DPriority() && value > PRIORITY_MAX ? PRIORITY_MAX : value;
}

void uGUI::clearDrawBuffer() {
    if (mpRoot != nullptr) mpRoot->clearDrawBufferTree();
}

const char* uGUI::getName() {
    if (mpLayout == nullptr) return uCoord::getName();
    const char* path = mpLayout->getPath();
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

cResource* uGUI::getResourceValue() const { return mpLayout; }

void uGUI::setResourceValue(cResource* resource) {
    setResource(kxCast<rGUI>(resource));
}

// ---- Empty hooks ----

bool uGUI::acceptLayout(rGUI*) { return false; }
void uGUI::onObjectEvent(u32, u32, u32) {}
void uGUI::onInstanceEvent(u32, u32) {}
void uGUI::onHook() {}
void uGUI::onInstanceTextTyped(cGUIInstance*, u32) {}
void uGUI::onObjectTextTyped(KxObject*, u32) {}
void uGUI::onInstanceCharTyped(cGUIInstance*, u32) {}
void uGUI::onObjectCharTyped(KxObject*, u32) {}
void uGUI::onInstanceTypingState(cGUIInstance*, u32, u32) {}
void uGUI::onObjectTypingState(KxObject*, u32, u32) {}
void uGUI::onFlowChange(const nGUI::FlowRecord*, const nGUI::FlowRecord*) {}
void uGUI::onFlowEnd() {}

void* uGUI::allocate(u32 size) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->alloc(size, 16) : nullptr;
}

void uGUI::free(void* block) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator != nullptr && block != nullptr) allocator->free(block);
}

// ---- Binding ----

bool uGUI::setResourceChecked(rGUI* layout, u64 key, bool force) {
    if (layout != nullptr && (layout->getLayoutKey() == key || force || acceptLayout(layout))) {
        setResource(layout);
        return true;
    }
    setResource(nullptr);
    return false;
}

bool uGUI::checkInstanceTree(const nGUI::Header& header) const {
    const u32 count = header.mInstanceCount;
    if (count != 0 && header.mpInstances == nullptr) return false;
    std::vector<u8> reached(count, 0);
    std::vector<u32> pending;
    if (header.mRootFirstChild != nGUI::NONE) pending.push_back(header.mRootFirstChild);
    u32 visited = 0;
    while (!pending.empty()) {
        const u32 index = pending.back();
        pending.pop_back();
        if (index >= count || reached[index] != 0) return false;
        reached[index] = 1;
        ++visited;
        const nGUI::Instance& record = header.mpInstances[index];
        if (record.mNextSibling != nGUI::NONE) pending.push_back(record.mNextSibling);
        if (record.mFirstChild != nGUI::NONE) pending.push_back(record.mFirstChild);
    }
    return visited == count;
}

void uGUI::bindInstance(cGUIInstance* instance) {
    instance->mpOwner = this;
    instance->setBit(cGUIInstance::FLAG_3D, is3D());
    instance->mpLayout = mpLayout;
}

bool uGUI::buildInstances(const nGUI::Header& header) {
    const u32 count = header.mInstanceCount;
    if (count == 0) return true;
    if (!checkInstanceTree(header)) return false;
    mLayoutInstances.assign(count, nullptr);
    for (u32 i = 0; i < count; ++i) {
        cGUIInstance* instance = newInstanceOf(header.mpInstances[i].mpClass);
        if (instance == nullptr) {
            // Whatever was made is not linked yet: delete it alone.
            for (cGUIInstance*& made : mLayoutInstances) {
                delete made;
                made = nullptr;
            }
            return false;
        }
        instance->mId = header.mpInstances[i].mId;
        mLayoutInstances[i] = instance;
    }
    for (u32 i = 0; i < count; ++i) {
        const nGUI::Instance& record = header.mpInstances[i];
        cGUIInstance* instance = mLayoutInstances[i];
        instance->mpFirstChild = record.mFirstChild != nGUI::NONE ? mLayoutInstances[record.mFirstChild] : nullptr;
        instance->mpNextSibling = record.mNextSibling != nGUI::NONE ? mLayoutInstances[record.mNextSibling] : nullptr;
        bindInstance(instance);
        instance->mStartCount = u16(record.mStartCount);
        instance->mpStart = record.mpStart;
        if (record.mpExtra != nullptr) instance->setExtraData(record.mpExtra);
    }
    mpRoot->mpFirstChild = mLayoutInstances[header.mRootFirstChild];
    mpRoot->linkParents();
    return true;
}

void uGUI::buildVariables(const nGUI::Header& header) {
    for (u32 i = 0; header.mpVariables != nullptr && i < header.mVariableCount; ++i) {
        const nGUI::Variable& record = header.mpVariables[i];
        KxObject* object = record.mpClass != nullptr ? record.mpClass->newInstance() : nullptr;
        cGUIVariable* variable =
            kxCast<cGUIVariable>(object);
        if (variable == nullptr && object != nullptr) delete object;
        mVariables.push(variable);
        if (variable == nullptr) continue;
        variable->mId = record.mId;
        variable->mpName = record.mpName;
        if (variable->isKindOf(&cGUIVarInt::DTI)) {
            cGUIVarInt* v = static_cast<cGUIVarInt*>(variable);
            v->MinValue = record.mMinInt;
            v->MaxValue = record.mMaxInt;
            v->InitValue = record.mInitInt;
            v->setValue(record.mInitInt, false);
        } else if (variable->isKindOf(&cGUIVarFloat::DTI)) {
            cGUIVarFloat* v = static_cast<cGUIVarFloat*>(variable);
            v->MinValue = record.mMinFloat;
            v->MaxValue = record.mMaxFloat;
            v->InitValue = record.mInitFloat;
            v->setValue(record.mInitFloat, false);
        }
    }
}

void uGUI::buildTracks(const nGUI::Header& header) {
    const sGUI* gui = sGUI::getInstance();
    // An absent table reads as empty whatever its count.
    const u32 states = header.mpStates != nullptr ? header.mStateCount : 0;
    const u32 keyed = header.mpKeyed != nullptr ? header.mKeyedCount : 0;
    u32 total = 0;
    for (u32 i = 0; i < states; ++i) total += header.mpStates[i].mTrackCount;
    mStateTracks.assign(total, Track{});
    mStates.assign(states, StateEntry{});
    u32 used = 0;
    for (u32 i = 0; i < states; ++i) {
        const nGUI::State& state = header.mpStates[i];
        StateEntry& entry = mStates[i];
        entry.mpTracks = mStateTracks.data() + used;
        entry.mpState = &state;
        for (u32 t = 0; t < state.mTrackCount && state.mFirstTrack + t < keyed; ++t) {
            nGUI::KeyedParam* record = &header.mpKeyed[state.mFirstTrack + t];
            cGUIInstance* target = mpRoot->findById(record->mInstanceId);
            // A track whose instance is absent drives nothing: it is left out.
            if (target == nullptr) continue;
            if (gui != nullptr) {
                record->mpProperty = sGUI::findClassProperty(
                    sGUI::findClassProperties(gui->getInstanceClassTable(), target->getDTI()->getId()), record->mpName);
            }
            entry.mpTracks[entry.mTrackCount++] = Track{record, 0, target};
        }
        used += state.mTrackCount;
    }
    mExecuteTracks.assign(header.mExecuteTrackCount, Track{});
    for (u32 i = 0; i < header.mExecuteTrackCount && header.mpExecuteTracks != nullptr; ++i) {
        nGUI::KeyedParam* record = &header.mpExecuteTracks[i];
        record->mpProperty = &kExecuteProperty;
        mExecuteTracks[i] = Track{record, 0, mpRoot->findById(record->mInstanceId)};
    }
}

void uGUI::setResource(rGUI* layout) {
    releaseResource();
    if (layout == nullptr || layout->getHeader() == nullptr) return;
    mpLayout = layout;
    if (sResource* manager = sResource::getInstance()) manager->addRef(layout);
    if ((layout->getFlags() & rGUI::FLAG_USE_ALPHA_MASK) != 0 && sGUI::getInstance() != nullptr) {
        sGUI::getInstance()->acquireAlphaMask();
    }
    const bool threeD = (layout->getFlags() & rGUI::FLAG_3D) != 0;
    setFlag(FLAG_3D | FLAG_3D_MATRICES, threeD);
    mFrameRateFactor = layout->getFrameRateMode() == 1 ? 30.0f : 60.0f;
    const nGUI::Header& header = *layout->getHeader();
    mNextInstanceId = header.mNextInstanceId;
    mIdCounters[0] = header.mIdCounter[0];
    mIdCounters[1] = header.mIdCounter[1];
    mpRoot = kxNew<cGUIInstRoot>();
    if (mpRoot == nullptr) {
        releaseResource();
        return;
    }
    mpRoot->mId = 1;
    bindInstance(mpRoot);
    mpRoot->mpLayout = nullptr;
    if (!buildInstances(header)) {
        releaseResource();
        return;
    }
    buildVariables(header);
    buildTracks(header);
    initInstances(mpRoot);
}

void uGUI::releaseResource() {
    setPlay(false);
    delete mpRoot;
    mpRoot = nullptr;
    mLayoutInstances.clear();
    mVariables.deleteAll(false);
    if (mpLayout == nullptr) return;
    if ((mpLayout->getFlags() & rGUI::FLAG_USE_ALPHA_MASK) != 0 && sGUI::getInstance() != nullptr) {
        sGUI::getInstance()->releaseAlphaMask();
    }
    mStates.clear();
    mStateTracks.clear();
    mExecuteTracks.clear();
    rGUI* layout = mpLayout;
    mpLayout = nullptr;
    if (sResource* manager = sResource::getInstance()) manager->release(layout);
}

// ---- Play and frames ----

void uGUI::setPlay(bool on) {
    if (mpRoot == nullptr) {
        setFlag(FLAG_PLAY, false);
        return;
    }
    if (!on) {
        mpCurrentFlow = nullptr;
        setFlag(FLAG_PLAY | FLAG_INSTANCES_INITIALISED, false);
        return;
    }
    if (hasFlag(FLAG_PLAY)) return;
    mFlowClock = mPreviousFlowClock = mStateClock = 0.0f;
    mPreviousStateClock = -1.0f;
    mCallDepth = 0;
    if (mpLayout != nullptr) {
        mpCurrentFlow = mpLayout->getHeader()->mpStartFlow;
        if (!hasFlag(FLAG_INSTANCES_INITIALISED)) initInstances(mpRoot);
    }
    setFlag(FLAG_PLAY, true);
}

void uGUI::initInstances(cGUIInstance* instance) {
    if (instance == nullptr) return;
    for (cGUIInstance* child = instance->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!child->hasFlag(cGUIInstance::FLAG_RUNTIME)) child->setActive(false);
        child->initOnPlay();
        initInstances(child);
    }
    setFlag(FLAG_INSTANCES_INITIALISED, true);
}

void uGUI::update() {
    const sMain* main = sMain::getInstance();
    const f32 fps = main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f;
    advanceFrame(mFrameRateFactor * mDeltaTime / fps);
}

// ---- Layout mapping ----

void uGUI::fitViewToRect(const KxRect& rect) {
    const s32 width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    const s32 w = mpLayout != nullptr ? s32(mpLayout->getWidth()) : width;
    const s32 h = mpLayout != nullptr ? s32(mpLayout->getHeight()) : height;
    setResolutionAdjustFactors(w, h, width, height);
    markTransformDirty();
}

void uGUI::setResolutionAdjustFactors(s32 layoutWidth, s32 layoutHeight, s32 screenWidth, s32 screenHeight) {
    const f32 sx = layoutWidth != 0 ? f32(screenWidth) / f32(layoutWidth) : 1.0f;
    const f32 sy = layoutHeight != 0 ? f32(screenHeight) / f32(layoutHeight) : 1.0f;
    const f32 m = std::min(sx, sy), M = std::max(sx, sy);
    auto pair = [](f32 v) { return KxVector2{v, v}; };
    mFactors[0] = mFactors[1] = KxVector2{1.0f, 1.0f};
    mFactors[2] = KxVector2{sx, sy};
    mFactors[3] = KxVector2{std::max(sx, 1.0f), std::max(sy, 1.0f)};
    mFactors[4] = KxVector2{std::min(sx, 1.0f), std::min(sy, 1.0f)};
    mFactors[5] = pair(m);
    mFactors[6] = pair(m >= 1.0f ? m : 1.0f);
    mFactors[7] = pair(m > 1.0f ? 1.0f : m);
    mFactors[8] = pair(M);
    mFactors[9] = pair(M >= 1.0f ? M : 1.0f);
    mFactors[10] = pair(M > 1.0f ? 1.0f : M);
}

void uGUI::markTransformDirty() {
    if (mpRoot != nullptr) mpRoot->markTransformDirtyTree();
}

void uGUI::updateLayout(const LayoutRect& viewport) {
    if (mpRoot == nullptr) return;
    if (is3D()) {
        if (hasFlag(FLAG_3D_MATRICES)) {
            updateLocalMatrix();
            updateWorldMatrix();
        }
        mpRoot->updateWorldMatrixTree(KxMatrix44::identity());
        return;
    }
    LayoutRect L{0, 0, viewport.mRight - viewport.mLeft, viewport.mBottom - viewport.mTop};
    if (mpLayout != nullptr && getVirtualScreen()) L = LayoutRect{0, 0, s32(mpLayout->getWidth()), s32(mpLayout->getHeight())};
    if (!(L == mLastRect)) {
        const f32 x0 = f32(L.mLeft), y0 = f32(L.mTop), x1 = f32(L.mRight), y1 = f32(L.mBottom);
        const f32 cx = x0 + (x1 - x0) * 0.5f, cy = y0 + (y1 - y0) * 0.5f;
        const KxVector2 anchors[ANCHOR_NUM] = {{0, 0},   {x0, y0}, {cx, y0}, {x1, y0}, {x0, cy},
                                               {cx, cy}, {x1, cy}, {x0, y1}, {cx, y1}, {x1, y1}};
        std::copy(anchors, anchors + ANCHOR_NUM, mAnchors);
        const s32 w = mpLayout != nullptr ? s32(mpLayout->getWidth()) : L.mRight - L.mLeft;
        const s32 h = mpLayout != nullptr ? s32(mpLayout->getHeight()) : L.mBottom - L.mTop;
        setResolutionAdjustFactors(w, h, L.mRight - L.mLeft, L.mBottom - L.mTop);
        markTransformDirty();
        mLastRect = L;
    }
    mpRoot->updateWorldMatrixTree(KxMatrix44::identity());
}

// ---- Drawing ----

void uGUI::draw(cDraw& context) {
    const s32* v = context.getState().mTargets.mViewports[0];
    updateLayout(LayoutRect{v[0], v[1], v[2], v[3]});
    nGUI::Draw draw(&context, is3D(), mpDrawLog);
    if (getDrawStencil()) draw.enableUnitStencil(mStencilRef);
    if (is3D()) {
        draw3D(draw);
    } else {
        draw2D(draw);
    }
}

void uGUI::draw2D(nGUI::Draw& draw) {
    cDraw* context = draw.getContext();
    const s32* v = context != nullptr ? context->getState().mTargets.mViewports[0] : nullptr;
    const f32 vw = v != nullptr ? f32(v[2] - v[0]) : 0.0f, vh = v != nullptr ? f32(v[3] - v[1]) : 0.0f;
    f32 sx = mScale.x, sy = mScale.y;
    if (mpLayout != nullptr && getVirtualScreen() && mpLayout->getWidth() != 0 && mpLayout->getHeight() != 0) {
        sx *= vw / f32(mpLayout->getWidth());
        sy *= vh / f32(mpLayout->getHeight());
    }
    const u32 baseZ = mpLayout != nullptr ? mpLayout->getBaseZ() : 2;
    if (vw > 0.0f && vh > 0.0f) {
        const f32 screen[4] = {sx * 2.0f / vw, -2.0f / vh * sy, mPos.x * 2.0f / vw - 1.0f, -2.0f / vh * mPos.y + 1.0f};
        if (context != nullptr) context->setConstants(nGUI::DrawId::VIEW_BLOCK, screen, 4);
        if (mpDrawLog != nullptr) {
            nGUI::DrawLogEntry entry{nGUI::DrawLogEntry::BLOCK, nGUI::DrawId::VIEW_BLOCK};
            std::memcpy(entry.mWords, screen, sizeof(screen));
            mpDrawLog->push_back(entry);
        }
    }
    draw.setScreen(mPos.x, mPos.y, sx, sy);
    draw.setMapping(mPos.x, mPos.y, sx, sy);
    f32 depth = 0.0f;
    if (context != nullptr && baseZ == 1) depth = context->getTargetDistance();
    if (context != nullptr && baseZ == 2) {
        depth = context->getNearClip() + (viewportHasCamera(context->getViewportNumber()) ? 0.25f : 0.0f);
    }
    draw.setGuiDepth(depth);
    draw.setDepthOffset(depth);
    if (!getPlay() || mpRoot == nullptr) return;
    if (context != nullptr) context->setBasePriority(mScreenLayer * (1u << 20) + mPriority);
    mpRoot->drawTree(draw);
}

void uGUI::draw3D(nGUI::Draw& draw) {
    if (!getPlay() || mpRoot == nullptr) return;
    cDraw* context = draw.getContext();
    if (context != nullptr) {
        if (getManual3DPriority()) {
            context->setBasePriority(mPriority);
        } else {
            const f32* view = context->getViewMatrix();
            const KxMatrix44& world = worldMatrix();
            f32 d = 0.0f;
            if (view != nullptr) {
                d = -(world.m[3][0] * view[2] + world.m[3][1] * view[6] + world.m[3][2] * view[10] + view[14]);
            }
            const s32 depth = d >= 32767.0f ? 32767 : (d > 0.0f ? s32(d) : 0);
            context->setBasePriority(0xFFFFF000u - u32(depth) * 4096u);
        }
    }
    if ((draw.getFlags() & nGUI::Draw::FLAG_WANT_WORLD) != 0) {
        draw.setFlags(draw.getFlags() & ~nGUI::Draw::FLAG_WANT_WORLD);
        draw.setWorldMatrix3D(worldMatrix());
    }
    mpRoot->drawTree(draw);
}

// ---- Instances ----

cGUIInstance* uGUI::createInstance(const KxDTI* record) {
    cGUIInstance* instance = newInstanceOf(record);
    if (instance == nullptr) return nullptr;
    instance->mId = mNextInstanceId++;
    instance->setActive(true);
    bindInstance(instance);
    instance->setBit(cGUIInstance::FLAG_RUNTIME, true);
    return instance;
}

void uGUI::addInstance(cGUIInstance* instance) {
    if (mpRoot == nullptr) {
        mpRoot = kxNew<cGUIInstRoot>();
        if (mpRoot == nullptr) return;
        bindInstance(mpRoot);
    }
    mpRoot->addChild(instance);
}

cGUIInstance* uGUI::cloneInstance(cGUIInstance* source) {
    if (source == nullptr) return nullptr;
    cGUIInstance* clone = newInstanceOf(source->getDTI());
    if (clone == nullptr) return nullptr;
    clone->mId = mNextInstanceId++;
    clone->setActive(true);
    bindInstance(clone);
    clone->setBit(cGUIInstance::FLAG_RUNTIME, true);
    clone->mpLayout = source->getLayout();
    clone->mCloneSource = s32(source->mId);
    {
        KxPropertyList from, to;
        source->buildPropertyList(from);
        clone->buildPropertyList(to);
        for (KxProperty *a = from.first(), *b = to.first(); a != nullptr && b != nullptr; a = a->mNext, b = b->mNext) {
            if (std::strcmp(a->mName, "mId") != 0) b->copyValue(*a);
        }
    }
    clone->setActive(source->isActive());
    clone->setEnabled(source->isEnabled());
    clone->setBit(cGUIInstance::FLAG_RUNTIME, true);
    source->copyExtraData(clone);
    clone->initOnPlay();
    for (cGUIInstance* child = source->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        cGUIInstance* copy = cloneInstance(child);
        if (copy == nullptr) {
            delete clone;
            return nullptr;
        }
        clone->addChild(copy);
    }
    return clone;
}

cGUIInstance* uGUI::findInstance(u32 id) { return mpRoot != nullptr ? mpRoot->findById(id) : nullptr; }

cGUIInstance* uGUI::findInstanceByName(const char* name) {
    if (mpLayout == nullptr || name == nullptr) return nullptr;
    const nGUI::Header& header = *mpLayout->getHeader();
    for (u32 i = 0; header.mpInstances != nullptr && i < header.mInstanceCount; ++i) {
        const char* recordName = header.mpInstances[i].mpName;
        if (recordName != nullptr && std::strcmp(recordName, name) == 0) return findInstance(header.mpInstances[i].mId);
    }
    return nullptr;
}

cGUIVariable* uGUI::findVariable(u32 id) {
    for (u32 i = 0; i < mVariables.getLength(); ++i) {
        cGUIVariable* v = static_cast<cGUIVariable*>(mVariables.get(i));
        if (v != nullptr && v->mId == id) return v;
    }
    return nullptr;
}

cGUIVariable* uGUI::findVariableByName(const char* name) {
    for (u32 i = 0; i < mVariables.getLength() && name != nullptr; ++i) {
        cGUIVariable* v = static_cast<cGUIVariable*>(mVariables.get(i));
        if (v != nullptr && v->mpName != nullptr && std::strcmp(v->mpName, name) == 0) return v;
    }
    return nullptr;
}

const nGUI::FlowRecord* uGUI::findFlow(u32 id) {
    if (mpLayout == nullptr) return nullptr;
    const nGUI::Header& header = *mpLayout->getHeader();
    for (u32 i = 0; header.mpFlows != nullptr && i < header.mFlowCount; ++i) {
        if (header.mpFlows[i].mId == id) return &header.mpFlows[i];
    }
    return nullptr;
}

// ---- Picking ----

KxVector3 uGUI::toLayoutSpace(const KxVector2& point) const {
    const f32 sx = mScale.x != 0.0f ? mScale.x : 1.0f, sy = mScale.y != 0.0f ? mScale.y : 1.0f;
    return KxVector3{(point.x - mPos.x) / sx, (point.y - mPos.y) / sy, 0.0f, 0.0f};
}

s32 uGUI::pickInstance(const KxVector2& point, u8 mode, f32 scale) {
    if (mpRoot == nullptr || is3D()) return -1;
    return s32(mpRoot->pickTree(toLayoutSpace(point), mode, scale, nullptr, nullptr));
}

bool uGUI::viewportHasCamera(u32 index) {
    if (index >= sCamera::VIEWPORT_NUM) return true;
    const sCamera* cameras = sCamera::getInstance();
    return cameras != nullptr && cameras->getViewportCamera(index) != nullptr;
}

namespace {

KxVector3 normalised(const KxVector3& v) {
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? KxVector3{v.x / length, v.y / length, v.z / length, 0.0f} : KxVector3{};
}

}  // namespace

bool uGUI::getScreenRay(const KxVector2& point, u32 viewport, KxVector3& origin, KxVector3& direction) {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr || viewport >= sCamera::VIEWPORT_NUM) return false;
    const sCamera::Viewport& v = cameras->getViewport(viewport);
    const f32 w = f32(v.mRegion.right - v.mRegion.left), h = f32(v.mRegion.bottom - v.mRegion.top);
    if (w <= 0.0f || h <= 0.0f) return false;
    const f32 x = (point.x - f32(v.mRegion.left)) / w * 2.0f - 1.0f;
    const f32 y = 1.0f - (point.y - f32(v.mRegion.top)) / h * 2.0f;
    const KxMatrix44 inverseView = kxInverseOrIdentity(v.mView);
    const KxMatrix44 inverse = kxInverseOrIdentity(v.mView * v.mProjection);
    // A point on the far plane, back through the projection.
    const f32 clip[4] = {x, y, 1.0f, 1.0f};
    f32 p[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) p[c] += clip[r] * inverse.m[r][c];
    }
    if (p[3] == 0.0f) return false;
    origin = KxVector3{inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2], 0.0f};
    direction = normalised(KxVector3{p[0] / p[3] - origin.x, p[1] / p[3] - origin.y, p[2] / p[3] - origin.z, 0.0f});
    return true;
}

void uGUI::getLocalRay(const KxVector3& origin, const KxVector3& direction, KxVector3& localOrigin,
                       KxVector3& localDirection) const {
    const KxMatrix44 inverse = kxInverseOrIdentity(worldMatrix());
    localOrigin = kxTransformPoint(origin, inverse);
    localDirection = normalised(kxTransformDirection(direction, inverse));
}

s32 uGUI::pickInstance3D(const KxVector2& point, u32 viewport, u8 mode, f32 scale) {
    if (mpRoot == nullptr || !is3D()) return -1;
    KxVector3 origin, direction;
    if (!getScreenRay(point, viewport, origin, direction)) return -1;
    cGUIInstance::PickRays rays;
    KxVector3 localOrigin, localDirection;
    getLocalRay(origin, direction, localOrigin, localDirection);
    rays.mLocalOrigin = {localOrigin.x, localOrigin.y, localOrigin.z, 0.0f};
    rays.mLocalDirection = {localDirection.x, localDirection.y, localDirection.z, 0.0f};
    rays.mWorldOrigin = {origin.x, origin.y, origin.z, 0.0f};
    rays.mWorldDirection = {direction.x, direction.y, direction.z, 0.0f};
    // The view's rotation, inverted, with a zero fourth row.
    const KxMatrix44& view = sCamera::getInstance()->getViewport(viewport).mView;
    KxMatrix44 rotation{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) rotation.m[r][c] = view.m[c][r];
    }
    const KxVector3 p{point.x, point.y, 0.0f, 0.0f};
    return s32(mpRoot->pickTree(p, mode, scale, &rays, &rotation));
}

bool uGUI::hitTestInstance(cGUIInstance* instance, const KxVector2& point, f32 scale) {
    if (instance == nullptr || instance->is3D() || !instance->isPresent()) return false;
    return instance->hitTest(toLayoutSpace(point), scale, nullptr, nullptr);
}
