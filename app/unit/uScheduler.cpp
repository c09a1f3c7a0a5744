#include "app/unit/uScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/unit/KxClassLineage.h"
#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxString.h"

KX_DEFINE_CLASS(uScheduler, cUnit, 0);
KX_DEFINE_CLASS(uSchedulerEdit, uScheduler, KxDTI::HIDDEN);

namespace {

using Track = rScheduler::Track;

constexpr u32 kMaxComponents = 16;

bool isValueKind(u32 kind) { return kind >= rScheduler::KIND_INT && kind <= rScheduler::KIND_MATRIX; }

// The components of a float key: 1 for f32 and f64 tracks, 4 for vectors,
// 16 for matrices; 0 for the other kinds.
u32 floatComponents(u32 kind) {
    switch (kind) {
    case rScheduler::KIND_FLOAT:
    case rScheduler::KIND_DOUBLE:
        return 1;
    case rScheduler::KIND_VECTOR:
        return 4;
    case rScheduler::KIND_MATRIX:
        return 16;
    default:
        return 0;
    }
}

// Key values as doubles, one per component.
void readComponents(u32 kind, const u8* value, f64* out) {
    switch (kind) {
    case rScheduler::KIND_INT:
        out[0] = rScheduler::readAt<s32>(value);
        break;
    case rScheduler::KIND_INT64:
        out[0] = f64(rScheduler::readAt<s64>(value));
        break;
    case rScheduler::KIND_DOUBLE:
        out[0] = rScheduler::readAt<f64>(value);
        break;
    default:
        for (u32 i = 0; i < floatComponents(kind); ++i) out[i] = rScheduler::readAt<f32>(value + 4 * i);
        break;
    }
}

f64 catmullRom(f64 p0, f64 p1, f64 p2, f64 p3, f64 t) {
    const f64 m1 = (p2 - p0) * 0.5;
    const f64 m2 = (p3 - p1) * 0.5;
    return (2 * p1 - 2 * p2 + m1 + m2) * t * t * t + (3 * p2 - 3 * p1 - 2 * m1 - m2) * t * t + m1 * t + p1;
}

}  // namespace

uScheduler::uScheduler() = default;

uScheduler::~uScheduler() {
    clearTracks(false);
    setSchedulerObject(nullptr);
}

void uScheduler::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&uScheduler::getSchedulerObject, &uScheduler::setSchedulerObject>(
        this, "mpScheduler", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&uScheduler::getFrame, &uScheduler::setFrame>(this, "Frame", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uScheduler::getFrameF, &uScheduler::setFrameF>(this, "FrameF", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
    list.add(KxProperty::field(this, "mLoop", KX_PROP_TYPE_BOOL, &mLoop));
    list.add(KxProperty::field(this, "mFloorFrame", KX_PROP_TYPE_BOOL, &mFloorFrame));
    list.add(KxProperty::accessor<&uScheduler::getMarkerNo, &uScheduler::setMarkerNo>(this, "mMarkerNo",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uScheduler::getMarkerFrame, &uScheduler::setMarkerFrame>(this, "mMarkerFrame",
                                                                                           KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mMarkerAdjust", KX_PROP_TYPE_BOOL, &mMarkerAdjust));
    list.add(KxProperty::arrayAccessor<&uScheduler::getUnitObject, &uScheduler::setUnitObject, &uScheduler::getUnitNum>(
        this, "mpUnitList", KX_PROP_TYPE_CLASSREF));
}

// ---- Schedule and tracks ----

void uScheduler::setSchedulerObject(KxObject* const& object) {
    rScheduler* schedule = kxCast<rScheduler>(object);
    if (object == nullptr || schedule != nullptr) setScheduler(schedule);
}

void uScheduler::setScheduler(rScheduler* schedule) {
    if (schedule != mpScheduler) {
        sResource* resources = sResource::getInstance();
        if (mpScheduler != nullptr && resources != nullptr) resources->release(mpScheduler);
        mpScheduler = schedule;
        if (mpScheduler != nullptr && resources != nullptr) resources->addRef(mpScheduler);
    }
    mPreviousFrame = -1.0f;
    mFrame = 0.0f;
    clearTracks(true);
    if (mpScheduler == nullptr) return;
    mTrackNum = mpScheduler->getTrackNum();
    mpTracks = std::make_unique<TrackState[]>(mTrackNum);
    for (u32 i = 0; i < mTrackNum; ++i) {
        mpTracks[i].mpTrack = mpScheduler->getTrack(i);
        mpTracks[i].mKind = mpTracks[i].mpTrack->mKind;
        if (mpTracks[i].mKind == rScheduler::KIND_UNIT) ++mUnitTrackNum;
    }
    mpUnitTracks = std::make_unique<TrackState*[]>(mUnitTrackNum);
    for (u32 i = 0, unit = 0; i < mTrackNum; ++i) {
        if (mpTracks[i].mKind == rScheduler::KIND_UNIT) mpUnitTracks[unit++] = &mpTracks[i];
    }
}

void uScheduler::clearTracks(bool force) {
    if (mDeleteUnits || force) {
        for (u32 i = 0; i < mUnitTrackNum; ++i) {
            if (cUnit* unit = mpUnitTracks[i]->mUnit.get()) unit->requestDelete();
        }
    }
    mpUnitTracks.reset();
    mpTracks.reset();
    mTrackNum = 0;
    mUnitTrackNum = 0;
}

void uScheduler::setPause(bool pause) {
    if (pause == mPause) return;
    mPause = pause;
    mPreviousFrame = mFrame - 1.0f;
}

void uScheduler::setFrame(const u32& frame) {
    if (mpScheduler != nullptr) mFrame = f32(frame);
}

cUnit* uScheduler::getUnit(u32 index) const { return index < mUnitTrackNum ? mpUnitTracks[index]->mUnit.get() : nullptr; }

void uScheduler::setUnit(cUnit* unit, u32 index) {
    if (index < mUnitTrackNum) mpUnitTracks[index]->mUnit.set(unit);
}

void uScheduler::setUnitObject(KxObject* object, u32 index) {
    if (object == nullptr || object->isKindOf(&cUnit::DTI)) setUnit(static_cast<cUnit*>(object), index);
}

u32 uScheduler::findUnitTrack(const KxDTI* record, const char* name) const {
    for (u32 i = 0; i < mUnitTrackNum; ++i) {
        const Track* track = mpUnitTracks[i]->mpTrack;
        if (!kxDerivesFrom(track->mpClass, record) || track->mpName == nullptr || name == nullptr) continue;
        if (std::strcmp(track->mpName, name) == 0) return i;
    }
    return NO_INDEX;
}

void uScheduler::requestDelete() {
    if (getFix()) return;
    cUnit::requestDelete();
    clearTracks(false);
}

// ---- Markers ----

const Track* uScheduler::markers() const { return mpScheduler != nullptr ? mpScheduler->getMarkerTrack() : nullptr; }

u32 uScheduler::getMarkerNo() const {
    const Track* track = markers();
    if (track == nullptr) return 0;
    if (track->mKeyNum == 0) return NO_INDEX;
    const u32 frame = mFrame > 0.0f ? u32(mFrame) : 0;
    u32 marker = 0;
    for (u32 key = 0; key < track->mKeyNum && track->getKeyFrame(key) <= frame; ++key) marker = key;
    return marker;
}

void uScheduler::setMarkerNo(const u32& marker) {
    const Track* track = markers();
    if (track == nullptr || track->mKeyNum == 0) return;
    mFrame = f32(track->getKeyFrame(std::min<u32>(marker, track->mKeyNum - 1u)));
}

f32 uScheduler::getMarkerFrame() const {
    if (mpScheduler == nullptr) return 0.0f;
    const Track* track = markers();
    if (track == nullptr || track->mKeyNum == 0) return mFrame;
    return mFrame - f32(track->getKeyFrame(getMarkerNo()));
}

void uScheduler::setMarkerFrame(const f32& frames) {
    const Track* track = markers();
    if (track == nullptr || track->mKeyNum == 0) return;
    const u32 marker = getMarkerNo();
    const f32 start = f32(track->getKeyFrame(marker));
    const u32 next = marker + 1 < track->mKeyNum ? track->getKeyFrame(marker + 1) : mpScheduler->getFrameNum();
    const f32 last = std::max(start, f32(next) - 1.0f);
    mFrame = std::clamp(start + frames, start, last);
}

// A marker is never passed by a fraction of a frame: just before one the
// frame is held at the whole frame before it.
f32 uScheduler::markerAdjusted(f32 frame) const {
    const Track* track = markers();
    if (!mMarkerAdjust || track == nullptr) return frame;
    const f32 whole = std::floor(frame);
    for (u32 key = 0; key < track->mKeyNum; ++key) {
        const f32 marker = f32(track->getKeyFrame(key));
        if (marker == whole + 1.0f) return whole;
        if (marker > whole + 1.0f) break;
    }
    return frame;
}

// ---- The frame ----

void uScheduler::move() {
    if (mpScheduler == nullptr) return;
    mFloorFrame = mpScheduler->isFloorFrame();
    const bool changed = mFrame != mPreviousFrame;
    evaluate(changed);
    if (changed) mPreviousFrame = mFrame;
    if (!mPause) mFrame += mSpeed * mDeltaTime;
    const f32 count = f32(mpScheduler->getFrameNum());
    if (mSpeed >= 0.0f || mFrame >= 0.0f) {
        if (mFrame < count) return;
        mFrame = mLoop ? 0.0f : count;
        if (mLoop) mPreviousFrame = -1.0f;
    } else {
        mFrame = mLoop ? count : 0.0f;
    }
}

void uScheduler::evaluate(bool changed) {
    f32 frame = mFrame;
    f32 previous = mPreviousFrame;
    if (mFloorFrame) {
        frame = std::floor(frame);
        previous = std::floor(previous);
    }
    frame = markerAdjusted(frame);
    for (u32 i = 0; i < mTrackNum; ++i) {
        TrackState& state = mpTracks[i];
        if (state.mOff) continue;
        KxObject* parent = nullptr;
        switch (state.mKind) {
        case rScheduler::KIND_UNIT:
            evaluateUnitTrack(state);
            break;
        case rScheduler::KIND_SYSTEM:
            bindSystem(state);
            break;
        case rScheduler::KIND_OBJECT:
            bindObject(state);
            break;
        default:
            if (isValueKind(state.mKind) && bindProperty(state, parent) && changed) evaluateKeys(state, frame, previous);
            break;
        }
    }
}

KxObject* uScheduler::objectOf(u32 track) const {
    if (track >= mTrackNum) return nullptr;
    const TrackState& state = mpTracks[track];
    return state.mKind == rScheduler::KIND_UNIT ? state.mUnit.get() : state.mpObject;
}

void uScheduler::evaluateUnitTrack(TrackState& state) {
    const Track& track = *state.mpTrack;
    sUnit* units = sUnit::getInstance();
    if (track.mpClass == nullptr || units == nullptr) return;
    cUnit* unit = state.mUnit.get();
    if (unit == nullptr || !unit->isAlive()) {
        unit = static_cast<cUnit*>(track.mpClass->newInstance());
        state.mUnit.set(nullptr);
        if (unit == nullptr) {
            state.mOff = true;
            return;
        }
        fileUnit(state, unit);
        if (state.mOff) return;
    }
    unit->setShown(isShown());
    if (unit->getMoveLine() != track.mLineOrParent) {
        units->removeUnit(unit);
        fileUnit(state, unit);
    }
}

// Links the unit on the track's line with the track's groups (its own when
// the track gives none); a line the manager does not have switches the
// track off and the unit goes.
void uScheduler::fileUnit(TrackState& state, cUnit* unit) {
    const Track& track = *state.mpTrack;
    const u64 mask = track.mGroupMask != 0 ? track.mGroupMask : unit->getDefaultUnitGroup();
    if (!sUnit::getInstance()->addUnit(track.mLineOrParent, unit, mask)) {
        state.mUnit.set(nullptr);
        state.mOff = true;
        if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        return;
    }
    state.mUnit.set(unit);
}

void uScheduler::bindSystem(TrackState& state) {
    if (state.mpTrack->mpClass == nullptr || state.mpObject != nullptr) return;
    sMain* main = sMain::getInstance();
    if (main != nullptr) {
        KxPropertyList list;
        main->buildPropertyList(list);
        for (s32 i = 0; KxProperty* property = list.get(i); ++i) {
            if (property->getType() != KX_PROP_TYPE_CLASSREF) continue;
            KxObject* system = property->getObject();
            if (system != nullptr && kxDerivesFrom(system->getDTI(), state.mpTrack->mpClass)) {
                state.mpObject = system;
                return;
            }
        }
    }
    state.mOff = true;
}

bool uScheduler::bindProperty(TrackState& state, KxObject*& parent) {
    parent = objectOf(state.mpTrack->mLineOrParent);
    if (parent == nullptr) return false;
    if (state.mHasProperty && parent == state.mpBoundParent) return true;
    KxPropertyList list;
    parent->buildPropertyList(list);
    const char* name = state.mpTrack->mpName != nullptr ? state.mpTrack->mpName : "";
    KxProperty* found = list.find(state.mpTrack->mPropertyType, name);
    if (found == nullptr) found = list.findByName(name);
    if (found == nullptr) {
        state.mOff = true;
        return false;
    }
    state.mProperty = *found;
    state.mProperty.mNext = nullptr;
    state.mProperty.mPrev = nullptr;
    state.mHasProperty = true;
    state.mpBoundParent = parent;
    return true;
}

void uScheduler::bindObject(TrackState& state) {
    KxObject* parent = nullptr;
    if (!bindProperty(state, parent)) {
        state.mpObject = nullptr;
        return;
    }
    state.mpObject = state.mProperty.getObject();
}

void uScheduler::evaluateKeys(TrackState& state, f32 frame, f32 previous) {
    const Track& track = *state.mpTrack;
    // A frame that is not finite, or past any key frame's range, reaches
    // no key (and has no whole frame).
    if (track.mKeyNum == 0 || !(frame > -9.0e18f && frame < 9.0e18f)) return;
    const s64 whole = s64(frame);
    if (whole < s64(track.getKeyFrame(state.mKey))) state.mKey = 0;
    while (state.mKey + 1 < track.mKeyNum && s64(track.getKeyFrame(state.mKey + 1)) <= whole) ++state.mKey;
    const f32 keyFrame = f32(track.getKeyFrame(state.mKey));
    if (keyFrame > frame) return;
    if (track.getKeyMode(state.mKey) == rScheduler::MODE_EVENT) {
        const bool reached = (previous < keyFrame && frame >= keyFrame) || frame == keyFrame;
        if (reached) applyKey(state, state.mKey, frame, false);
        return;
    }
    applyKey(state, state.mKey, frame, true);
}

void uScheduler::applyKey(TrackState& state, u32 key, f32 frame, bool interpolate) {
    const Track& track = *state.mpTrack;
    const u32 kind = track.mKind;
    const u32 mode = interpolate ? track.getKeyMode(key) : u32(rScheduler::MODE_STEP);
    const bool integer = kind == rScheduler::KIND_INT || kind == rScheduler::KIND_INT64;
    const u32 components = integer ? 1 : floatComponents(kind);
    const bool hasNext = key + 1 < track.mKeyNum;
    f64 value[kMaxComponents] = {};
    if (components != 0) readComponents(kind, track.getValue(key), value);

    const f32 keyFrame = f32(track.getKeyFrame(key));
    bool numeric = components != 0;
    if (integer && mode > rScheduler::MODE_SPLINE) return;  // an unknown mode sets nothing
    if (numeric && (mode == rScheduler::MODE_OFFSET || mode == rScheduler::MODE_OFFSET_2) &&
        kind != rScheduler::KIND_MATRIX) {
        const f64 elapsed = integer ? f64(s64(frame) - s64(keyFrame)) : f64(frame - keyFrame);
        for (u32 i = 0; i < components; ++i) value[i] += elapsed;
    } else if (numeric && hasNext &&
               (mode == rScheduler::MODE_LINEAR || (mode == rScheduler::MODE_SPLINE && kind != rScheduler::KIND_MATRIX))) {
        f64 next[kMaxComponents] = {};
        readComponents(kind, track.getValue(key + 1), next);
        const f64 t = f64(frame - keyFrame) / f64(f32(track.getKeyFrame(key + 1)) - keyFrame);
        const bool spline = mode == rScheduler::MODE_SPLINE && !integer;
        f64 before[kMaxComponents] = {};
        f64 after[kMaxComponents] = {};
        if (spline) {
            readComponents(kind, track.getValue(key > 0 ? key - 1 : key), before);
            readComponents(kind, track.getValue(key + 2 < track.mKeyNum ? key + 2 : key + 1), after);
        }
        for (u32 i = 0; i < components; ++i) {
            value[i] = spline ? catmullRom(before[i], value[i], next[i], after[i], t) : next[i] * t + value[i] * (1 - t);
        }
    }

    KxProperty& property = state.mProperty;
    const u8* raw = track.getValue(key);
    switch (kind) {
    case rScheduler::KIND_INT:
        property.setFromInteger(s32(std::trunc(value[0])));
        break;
    case rScheduler::KIND_INT64:
        property.setU64(mode == rScheduler::MODE_STEP ? rScheduler::readAt<u64>(raw) : u64(s64(std::trunc(value[0]))));
        break;
    case rScheduler::KIND_VECTOR:
        property.setFromVector4(KxVector4{f32(value[0]), f32(value[1]), f32(value[2]), f32(value[3])});
        break;
    case rScheduler::KIND_FLOAT:
        property.setFromFloat(f32(value[0]));
        break;
    case rScheduler::KIND_DOUBLE:
        if (property.getType() == KX_PROP_TYPE_F64) {
            property.setF64(value[0]);
        } else {
            property.setFromFloat(f32(value[0]));
        }
        break;
    case rScheduler::KIND_BOOL:
        property.setU8(raw[0] & 1u);
        break;
    case rScheduler::KIND_UNIT_REF: {
        const u32 index = rScheduler::readAt<u32>(raw);
        property.setU64(reinterpret_cast<u64>(index != 0 ? objectOf(index) : nullptr));
        break;
    }
    case rScheduler::KIND_RESOURCE: {
        cResource* resource = key < track.mResources.size() ? track.mResources[key] : nullptr;
        cResource* current = reinterpret_cast<cResource*>(property.getU64());
        if (resource == current) break;
        sResource* resources = sResource::getInstance();
        if (!property.isAccessor() && resources != nullptr) {
            if (current != nullptr) resources->release(current);
            if (resource != nullptr) resources->addRef(resource);
        }
        property.setU64(reinterpret_cast<u64>(resource));
        break;
    }
    case rScheduler::KIND_STRING: {
        const char* text = key < track.mTexts.size() ? track.mTexts[key] : nullptr;
        property.setString(KxString(text != nullptr && *text != '\0' ? text : nullptr));
        break;
    }
    case rScheduler::KIND_EVENT:
        property.setArrayCount(rScheduler::readAt<u32>(raw));
        property.fireEvent();
        break;
    case rScheduler::KIND_MATRIX: {
        KxMatrix44 matrix;
        for (u32 i = 0; i < 16; ++i) matrix.m[i / 4][i % 4] = f32(value[i]);
        property.setMatrix(matrix);
        break;
    }
    default:
        break;
    }
}
