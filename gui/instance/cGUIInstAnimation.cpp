#include "gui/instance/cGUIInstAnimation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "gui/draw/GUIDraw.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/GUINumber.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cGUIInstAnimation, cGUIInstNull, 0);

namespace {

constexpr u32 kEventFlags = KX_PROP_EVENT_MARK | KX_PROP_TRANSIENT;

bool isLayerMask(u32 mask) { return mask == 3 || mask == 6 || mask == 7 || mask == 8; }
bool isStencilMask(u32 mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 5; }
bool differs(f32 a, f32 b) { return a < b || a > b; }

f32 rowLength(const KxMatrix44& m, u32 row) {
    const f32* r = m.m[row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
}

KxMatrix44 matrixOf(const f32* words) {
    KxMatrix44 m;
    std::memcpy(&m.m[0][0], words, sizeof(m.m));
    return m;
}

// The animations being built, outermost first: a child animation root that
// reaches one of them again would build without end.
struct BuildChain {
    struct Link {
        const rGUI* mpLayout;
        u32 mId;
    };
    Link mLinks[cGUIInstAnimation::NESTING_LIMIT] = {};
    u32 mDepth = 0;

    bool contains(const rGUI* layout, u32 id) const {
        for (u32 i = 0; i < mDepth; ++i) {
            if (mLinks[i].mpLayout == layout && mLinks[i].mId == id) return true;
        }
        return false;
    }
};
BuildChain& buildChain() {
    static BuildChain chain;
    return chain;
}

// The records form one tree from the first: every index reached once, no
// sibling of the root, at most TREE_DEPTH_LIMIT levels.
bool isOneTree(const nGUI::Object* records, u32 count) {
    if (count == 0 || records[0].mNextSibling != nGUI::NONE) return false;
    std::vector<u8> reached(count, 0);
    std::vector<std::pair<u32, u32>> pending{{0u, 1u}};
    u32 visited = 0;
    while (!pending.empty()) {
        const auto [index, depth] = pending.back();
        pending.pop_back();
        if (index >= count || reached[index] != 0 || depth > cGUIInstAnimation::TREE_DEPTH_LIMIT) return false;
        reached[index] = 1;
        ++visited;
        if (records[index].mNextSibling != nGUI::NONE) pending.push_back({records[index].mNextSibling, depth});
        if (records[index].mFirstChild != nGUI::NONE) pending.push_back({records[index].mFirstChild, depth + 1});
    }
    return visited == count;
}

bool isObjectClass(const KxDTI* record) {
    for (const KxDTI* r = record; r != nullptr; r = r->getParent()) {
        if (r == &cGUIObject::DTI) return true;
    }
    return false;
}

cGUIObject* createObject(const KxDTI* record) {
    if (record == nullptr) record = &cGUIObjNull::DTI;
    if (!isObjectClass(record) || record->isAbstract() || !record->canCreate()) return nullptr;
    return static_cast<cGUIObject*>(record->newInstance());
}

void deleteUnlinked(cGUIObject** objects, u32 count) {
    for (u32 i = 0; i < count; ++i) delete objects[i];
    cGUIObject::freeBlock(objects);
}

// Parent links from the child lists, whatever order the records were linked in.
void linkObjectParents(cGUIObject* object) {
    for (cGUIObject* child = object->mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->mpParent = object;
        linkObjectParents(child);
    }
}

}  // namespace

cGUIInstAnimation::cGUIInstAnimation() { mFlags |= FLAG_UPDATE; }

cGUIInstAnimation::~cGUIInstAnimation() { cGUIInstAnimation::releaseObjects(); }

void cGUIInstAnimation::buildPropertyList(KxPropertyList& list) {
    using S = cGUIInstAnimation;
    cGUIInstNull::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getResourceId, &S::setResourceIdValue>(this, "ResourceId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getAnimationId, &S::setAnimationIdValue>(this, "AnimationId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getSequenceId, &S::setSequenceIdValue>(this, "SequenceId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getSpeed, &S::setSpeed>(this, "Speed", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getMask, &S::setMask>(this, "Mask", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getFoundation, &S::setFoundation>(this, "Foundation", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getBillboard, &S::setBillboard>(this, "Billboard", KX_PROP_TYPE_U32));
}

void cGUIInstAnimation::buildEventList(KxPropertyList& list) {
    KxProperty reset = KxProperty::event<&cGUIInstAnimation::onFrameReset>(this, "Frame Reset");
    reset.mAttr |= kEventFlags;
    list.add(reset);
}

void cGUIInstAnimation::setBillboard(u32 v) {
    const u32 word = (mAnimWord & ~(0xFu << 4)) | (v & 0xF) << 4;
    if (word == mAnimWord) return;
    mAnimWord = word;
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

cGUIObject* cGUIInstAnimation::getObject(u32 index) const {
    return mpRootObject != nullptr ? mpRootObject->getObject(index) : nullptr;
}

// ---- Building ----

cGUIObjRoot* cGUIInstAnimation::instantiate(uGUI* unit, rGUI* layout, u32 id, cGUIObject*** out) {
    if (out != nullptr) *out = nullptr;
    const nGUI::Animation* animation = layout != nullptr ? layout->findAnimation(id) : nullptr;
    if (animation == nullptr || layout->getHeader()->mpObjects == nullptr) return nullptr;
    const u32 count = animation->mObjectCount;
    const nGUI::Object* records = layout->getHeader()->mpObjects + animation->mFirstObject;
    if (!isOneTree(records, count)) return nullptr;
    BuildChain& chain = buildChain();
    if (chain.contains(layout, id) || chain.mDepth >= NESTING_LIMIT) return nullptr;
    cGUIObject** objects = static_cast<cGUIObject**>(cGUIObject::allocateBlock(count * u32(sizeof(cGUIObject*))));
    if (objects == nullptr) return nullptr;
    std::memset(objects, 0, count * sizeof(cGUIObject*));
    u32 slots = 0, drawable = 0;
    for (u32 i = 0; i < count; ++i) {
        objects[i] = createObject(records[i].mpClass);
        if (objects[i] == nullptr || (i == 0 && !objects[i]->isKindOf(&cGUIObjRoot::DTI))) {
            deleteUnlinked(objects, count);
            return nullptr;
        }
        slots += records[i].mKeyedMax;
        drawable += objects[i]->isDrawable() ? 1 : 0;
    }
    cGUIObjRoot* root = static_cast<cGUIObjRoot*>(objects[0]);
    if (!root->bindAnimation(animation, objects, count, slots, drawable)) {
        deleteUnlinked(objects, count);
        return nullptr;
    }
    root->setSequences(animation->mSequenceCount, animation->mpSequences);
    root->setAnimationId(s32(id));
    const bool threeD = (layout->getFlags() & rGUI::FLAG_3D) != 0;
    nGUI::KeyedSlot* slot = root->getSlotArray();
    for (u32 i = 0; i < count; ++i) {
        cGUIObject* object = objects[i];
        object->mpOwner = unit;
        object->mpLayout = layout;
        object->setBit(cGUIObject::FLAG_3D, threeD);
        object->bindObjectData(&records[i], records[i].mKeyedMax != 0 ? slot : nullptr);
        slot += records[i].mKeyedMax;
    }
    for (u32 i = 0; i < count; ++i) {
        const nGUI::Object& record = records[i];
        objects[i]->setFirstChild(record.mFirstChild != nGUI::NONE ? objects[record.mFirstChild] : nullptr);
        objects[i]->setNextSibling(record.mNextSibling != nGUI::NONE ? objects[record.mNextSibling] : nullptr);
    }
    linkObjectParents(root);
    chain.mLinks[chain.mDepth++] = BuildChain::Link{layout, id};
    for (u32 i = 0; i < count; ++i) {
        if (records[i].mpExtra != nullptr) objects[i]->setExtraData(records[i].mpExtra);
    }
    --chain.mDepth;
    if (out != nullptr) *out = objects;
    return root;
}

rGUI* cGUIInstAnimation::sourceLayout() const {
    if (mResourceId == NONE) return mpLayout;
    const nGUI::ResourceRecord* entry = mpLayout != nullptr ? mpLayout->findReferencedLayout(mResourceId) : nullptr;
    cResource* layout = entry != nullptr ? entry->mpResource : nullptr;
    return kxCast<rGUI>(layout);
}

void cGUIInstAnimation::releaseObjects() {
    mAnimationId = NONE;
    delete mpRootObject;
    mpRootObject = nullptr;
    cGUIObject::freeBlock(mppObjects);
    mppObjects = nullptr;
}

void cGUIInstAnimation::setAnimationId(u32 id) {
    if (id == mAnimationId && mpRootObject != nullptr) return;
    releaseObjects();
    mAnimationId = id;
    if (id == NONE) return;
    rGUI* layout = sourceLayout();
    if (layout == nullptr) return;
    mpRootObject = instantiate(mpOwner, layout, id, &mppObjects);
    if (mpRootObject == nullptr) return;
    mpRootObject->setOwnerInstanceId(s32(mId));
    mpRootObject->setResolutionAdjust(getEffectiveResolutionAdjust());
}

void cGUIInstAnimation::setResourceId(u32 id) {
    if (id == mResourceId) return;
    mResourceId = id;
    if (mpRootObject == nullptr) return;
    const u32 animation = mAnimationId;
    releaseObjects();
    setAnimationId(animation);
}

// ---- Sequences and frames ----

u32 cGUIInstAnimation::getSequenceId() const { return mpRootObject != nullptr ? mpRootObject->getCurrentSequenceId() : 1; }

u32 cGUIInstAnimation::getSequenceLength() const {
    return mpRootObject != nullptr ? mpRootObject->getCurrentFrameCount() : 0;
}

void cGUIInstAnimation::setSequenceId(u32 id) {
    if (mpRootObject == nullptr || id == mpRootObject->getCurrentSequenceId()) return;
    mpRootObject->setSequence(id);
    mFrame = 0.0f;
}

void cGUIInstAnimation::setSequenceByName(const char* name) {
    if (mpRootObject != nullptr) setSequenceId(mpRootObject->findSequenceId(name));
}

void cGUIInstAnimation::setFrameTree(cGUIObject* object, f32 frame, bool force) {
    object->setFrame(frame, force);
    if (object->isKindOf(&cGUIObjChildAnimationRoot::DTI)) return;
    for (cGUIObject* child = object->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        setFrameTree(child, frame, force);
    }
}

void cGUIInstAnimation::setFrame(f32 frame, bool force) {
    if (mpRootObject == nullptr || !differs(frame, mFrame)) return;
    mFrame = frame;
    setFrameTree(mpRootObject, frame, force);
}

void cGUIInstAnimation::playFrom(f32 frame, bool force) {
    if (mpRootObject == nullptr) return;
    mFrame = frame;
    setFrameTree(mpRootObject, frame, force);
    mpRootObject->update(0.0f);
    setPlay(true);
}

void cGUIInstAnimation::stopAt(f32 frame, bool force) {
    if (mpRootObject == nullptr) return;
    mFrame = frame;
    setFrameTree(mpRootObject, frame, force);
    mpRootObject->update(0.0f);
    setPlay(false);
}

void cGUIInstAnimation::jumpTo(f32 f) {
    if (mpRootObject == nullptr || !differs(f, mFrame)) return;
    mFrame = f;
    setFrameTree(mpRootObject, f, false);
}

void cGUIInstAnimation::startAt(f32 f) {
    if (mpRootObject == nullptr) return;
    mFrame = f;
    setFrameTree(mpRootObject, f, false);
    mpRootObject->update(0.0f);
    setPlay(true);
}

void cGUIInstAnimation::resetAnimation() {
    mFrame = -1.0f;
    if (mpRootObject != nullptr) mpRootObject->rewindAll();
}

void cGUIInstAnimation::onFrameReset() {
    if (mpRootObject == nullptr || mFrame == 0.0f) return;
    mFrame = 0.0f;
    setFrameTree(mpRootObject, 0.0f, false);
}

// ---- Playing ----

void cGUIInstAnimation::initOnPlay() {
    cGUIInstNull::initOnPlay();
    mFrame = -1.0f;
    if (mpRootObject != nullptr) mpRootObject->restartAll();
}

void cGUIInstAnimation::update(f32 delta) {
    if (mpRootObject == nullptr) return;
    const f32 step = delta * mSpeed;
    if (!(mFrame >= 0.0f)) {
        mFrame = 0.0f;
    } else if (mFrame < cGUIObject::FRAME_LIMIT) {
        mFrame += step;
    }
    mpRootObject->update(step);
}

bool cGUIInstAnimation::isFinished() {
    if (mpRootObject == nullptr) return true;
    return !(f32(mpRootObject->getCurrentFrameCount()) > mFrame);
}

void cGUIInstAnimation::clearDrawBuffer() {
    if (mpRootObject != nullptr) mpRootObject->clearDrawBufferTree();
}

void cGUIInstAnimation::reset() {
    if (mpRootObject != nullptr) mpRootObject->resetTree();
}

void cGUIInstAnimation::setResolutionAdjust(u32 mode) {
    const u32 before = getResolutionAdjust();
    cGUIInstNull::setResolutionAdjust(mode);
    if (before != getResolutionAdjust() && mpRootObject != nullptr) {
        mpRootObject->setResolutionAdjust(getEffectiveResolutionAdjust());
    }
}

void cGUIInstAnimation::setInheritedResolutionAdjust(u32 mode) {
    if ((mode & 0xF) == getInheritedResolutionAdjust()) return;
    cGUIInstNull::setInheritedResolutionAdjust(mode);
    if (mpRootObject != nullptr) mpRootObject->setResolutionAdjust(getEffectiveResolutionAdjust());
}

// ---- Matrices ----

KxMatrix44 nGUI::billboardMatrix(const KxMatrix44& world, const uGUI* owner, u32 mode, const KxMatrix44* V) {
    const KxMatrix44 U = owner != nullptr ? owner->worldMatrix() : KxMatrix44::identity();
    if (V == nullptr) return U;
    const KxMatrix44 WU = world * U;
    const f32 s[3] = {rowLength(WU, 0), rowLength(WU, 1), rowLength(WU, 2)};
    KxMatrix44 out = KxMatrix44::identity();
    if (mode == 1) {
        for (u32 k = 0; k < 3; ++k) {
            for (u32 c = 0; c < 3; ++c) out.m[k][c] = V->m[k][c] * s[k];
            out.m[k][3] = 0.0f;
        }
    } else {
        const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
        const KxVector3 forward{V->m[2][0], V->m[2][1], V->m[2][2], 0.0f};
        const KxVector3 right = up.cross(forward).normalized();
        const KxVector3 rows[3] = {right * s[0], up * s[1], right.cross(up).normalized() * s[2]};
        for (u32 k = 0; k < 3; ++k) out.m[k][0] = rows[k].x, out.m[k][1] = rows[k].y, out.m[k][2] = rows[k].z, out.m[k][3] = 0.0f;
    }
    for (u32 c = 0; c < 4; ++c) out.m[3][c] = WU.m[3][c];
    return out;
}

KxMatrix44 cGUIInstAnimation::billboardMatrix(u32 mode, const KxMatrix44* V) const {
    return nGUI::billboardMatrix(mWorld, mpOwner, mode, V);
}

void cGUIInstAnimation::updateWorldMatrix(const KxMatrix44& parent) {
    const bool dirty = hasFlag(FLAG_TRANSFORM_DIRTY);
    cGUIInstNull::updateWorldMatrix(parent);
    if (mpRootObject == nullptr || !(dirty || mpRootObject->isTransformDirty())) return;
    const u32 billboard = getBillboard();
    if (is3D() && (billboard == 1 || billboard == 2)) {
        cGUIObject::updateWorldMatrixTree(mpRootObject, KxMatrix44::identity(), dirty);
    } else if (!is3D() || billboard == 0) {
        cGUIObject::updateWorldMatrixTree(mpRootObject, mWorld, dirty);
    }
}

// ---- Drawing ----

bool cGUIInstAnimation::stencilSuspended(const nGUI::Draw& draw) const {
    return (draw.getFlags() & nGUI::Draw::FLAG_STENCIL_UNIT) != 0;
}

void cGUIInstAnimation::beginDraw(nGUI::Draw& draw) {
    const u32 mask = getMask();
    if (is3D()) {
        if (getFoundation() && !stencilSuspended(draw)) draw.pushStencilMask(1);
        cGUIInstNull::beginDraw(draw);
    } else if (mask == 0) {
        cGUIInstNull::beginDraw(draw);
    } else if (isLayerMask(mask)) {
        draw.pushMaskLayer(mask);
    } else if (isStencilMask(mask) && !stencilSuspended(draw)) {
        draw.pushStencilMask(mask);
    }
}

void cGUIInstAnimation::setDepthKey(nGUI::Draw& draw, const KxMatrix44* given) {
    cDraw* context = draw.getContext();
    if (context == nullptr || draw.getSceneTarget() != 17) return;
    if (mpOwner != nullptr && mpOwner->getManual3DPriority()) return;
    f32 d = 0.0f;
    if (is3D()) {
        const f32* view = context->getViewMatrix();
        if (given == nullptr || view == nullptr) return;
        const KxVector3 t{mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f};
        const KxVector3 p = kxTransformPoint(kxTransformPoint(t, *given), matrixOf(view));
        d = -p.z;
    } else {
        d = draw.getGuiDepth() + mWorld.m[3][2];
    }
    s32 key = nGUI::truncateToS32(d);
    if (key > 32767) key = 32767;
    if (key < 0) key = 0;
    context->setBasePriority(u32(-4096 * (key + 1)));
}

void cGUIInstAnimation::draw(nGUI::Draw& draw) {
    cGUIInstNull::draw(draw);
    if (!draw.isDrawing() || mpRootObject == nullptr) {
        switchMask(draw);
        return;
    }
    KxMatrix44 given;
    const KxMatrix44* handed = nullptr;
    if (is3D()) {
        const u32 billboard = getBillboard();
        const cDraw* context = draw.getContext();
        if (billboard == 1 || billboard == 2) {
            const f32* inverse = context != nullptr ? context->getInverseViewMatrix() : nullptr;
            const KxMatrix44 V = inverse != nullptr ? matrixOf(inverse) : KxMatrix44::identity();
            given = billboardMatrix(billboard, inverse != nullptr ? &V : nullptr);
            draw.setViewMatrix(given, billboard);
            handed = &given;
        } else if (billboard == 0) {
            given = mpOwner != nullptr ? mpOwner->worldMatrix() : KxMatrix44::identity();
            draw.setViewMatrix(given, 0);
            handed = &given;
        }
    }
    if (!is3D() || handed != nullptr) setDepthKey(draw, handed);
    mpRootObject->drawTree(draw);
    switchMask(draw);
}

void cGUIInstAnimation::switchMask(nGUI::Draw& draw) {
    const u32 mask = getMask();
    if (!is3D()) {
        if (isLayerMask(mask)) draw.beginMaskTest();
        if (isStencilMask(mask) && !stencilSuspended(draw)) draw.beginStencilTest();
    } else if (getFoundation()) {
        if (!stencilSuspended(draw)) draw.beginStencilTest();
        draw.setDepthMode(1);
    }
}

void cGUIInstAnimation::endDraw(nGUI::Draw& draw) {
    const u32 mask = getMask();
    if (is3D()) {
        if (getFoundation()) {
            if (!stencilSuspended(draw)) draw.popStencilMask();
            draw.setDepthMode(4);
        }
        cGUIInstNull::endDraw(draw);
    } else if (mask == 0) {
        cGUIInstNull::endDraw(draw);
    } else if (isLayerMask(mask)) {
        draw.popMaskLayer();
    } else if (isStencilMask(mask) && !stencilSuspended(draw)) {
        draw.popStencilMask();
    }
}

// ---- Picking and bounds ----

bool cGUIInstAnimation::hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView) {
    if (mpRootObject == nullptr) return false;
    if (!is3D()) return mpRootObject->hitTestTree(point, scale, nullptr) != -1;
    if (rays == nullptr) return false;
    const u32 billboard = getBillboard();
    nGUI::Ray ray{rays->mLocalOrigin, rays->mLocalDirection};
    if (billboard == 1 || billboard == 2) {
        const KxMatrix44 inverse = kxInverseOrIdentity(billboardMatrix(billboard, inverseView));
        const KxVector4& o = rays->mWorldOrigin;
        const KxVector4& d = rays->mWorldDirection;
        const KxVector3 origin = kxTransformPoint(KxVector3{o.x, o.y, o.z, 0.0f}, inverse);
        const KxVector3 direction = kxTransformDirection(KxVector3{d.x, d.y, d.z, 0.0f}, inverse).normalized();
        ray = nGUI::Ray{KxVector4{origin.x, origin.y, origin.z, 0.0f}, KxVector4{direction.x, direction.y, direction.z, 0.0f}};
    } else if (billboard != 0) {
        return false;
    }
    return mpRootObject->hitTestTree(point, scale, &ray) != -1;
}

void cGUIInstAnimation::getBoundingBox(KxVector4 (&box)[2], const KxMatrix44* inverseView) {
    box[0] = box[1] = KxVector4{};
    if (mpRootObject == nullptr) return;
    nGUI::Box tree;
    mpRootObject->getTreeBoundingBox(tree);
    if (!is3D()) {
        box[0] = tree[0];
        box[1] = tree[1];
        return;
    }
    const u32 billboard = getBillboard();
    if (billboard > 2) return;
    const KxMatrix44 m = billboard == 0 ? (mpOwner != nullptr ? mpOwner->worldMatrix() : KxMatrix44::identity())
                                        : billboardMatrix(billboard, inverseView);
    for (u32 corner = 0; corner < 8; ++corner) {
        const KxVector3 p = kxTransformPoint(KxVector3{(corner & 1) ? tree[1].x : tree[0].x, (corner & 2) ? tree[1].y : tree[0].y,
                                                       (corner & 4) ? tree[1].z : tree[0].z, 0.0f},
                                             m);
        const KxVector4 q{p.x, p.y, p.z, 0.0f};
        if (corner == 0) {
            box[0] = box[1] = q;
            continue;
        }
        box[0] = KxVector4{std::fmin(box[0].x, q.x), std::fmin(box[0].y, q.y), std::fmin(box[0].z, q.z), 0.0f};
        box[1] = KxVector4{std::fmax(box[1].x, q.x), std::fmax(box[1].y, q.y), std::fmax(box[1].z, q.z), 0.0f};
    }
}
