#include "game/setqk/stage/rHit2D.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/StageObjectFile.h"

KX_DEFINE_CLASS(nQK::rHit2D, cResource, 0);
KX_DEFINE_CLASS(nQK::rHit2D::cHitRegionInfo, KxObject, 0);

namespace nQK {

namespace {

// The property names, as Shift-JIS bytes.
constexpr const char kEventCut[] = "\x83\x43\x83\x78\x83\x93\x83\x67\x83\x4A\x83\x62\x83\x67";  // イベントカット
constexpr const char kFlagType[] = "\x83\x74\x83\x89\x83\x4F\x8E\xED\x97\xDE";                  // フラグ種類
constexpr const char kHits[] = "\x83\x41\x83\x5E\x83\x8A";                                      // アタリ
constexpr const char kHitNum[] = "\x97\x4C\x8C\xF8\x83\x41\x83\x5E\x83\x8A\x90\x94";             // 有効アタリ数
constexpr const char kHitRect[] = "\x83\x41\x83\x5E\x83\x8A\x97\xCC\x88\xE6";                    // アタリ領域
constexpr const char kHitFlag[] = "\x83\x41\x83\x5E\x83\x8A\x83\x74\x83\x89\x83\x4F";            // アタリフラグ
constexpr const char kConditionFlag[] = "\x8F\xF0\x8C\x8F\x83\x74\x83\x89\x83\x4F";              // 条件フラグ

}  // namespace

void rHit2D::cHitRegionInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, kHitRect, KX_PROP_TYPE_RECT, &mRect));
    list.add(KxProperty::field(this, kHitFlag, KX_PROP_TYPE_S32, &mHitFlag));
    list.add(KxProperty::field(this, kConditionFlag, KX_PROP_TYPE_S32, &mConditionFlag));
}

void rHit2D::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    using T = rHit2D;
    list.add(KxProperty::field(this, "mPointOutType", KX_PROP_TYPE_S32, &mPointOutType));
    list.add(KxProperty::field(this, kEventCut, KX_PROP_TYPE_U32, &mEventCut));
    list.add(KxProperty::field(this, kFlagType, KX_PROP_TYPE_U32, &mFlagType));
    list.add(KxProperty::arrayAccessor<&T::getHitValue, nullptr, &T::getHitCount, &T::resizeNothing>(
        this, kHits, KX_PROP_TYPE_CLASS));
    list.add(KxProperty::field(this, kHitNum, KX_PROP_TYPE_U32, &mHitNum));
}

// The one class a file may create: the file's records are all embedded.
const KxDTI* const kKinds[] = {&rHit2D::cHitRegionInfo::DTI};

bool rHit2D::load(KxStream& stream) {
    const bool read = StageObjectFile::read(stream, StageObjectFile::TYPE_HIT_2D, this, kKinds, 1);
    if (mHitNum > HIT_MAX) mHitNum = HIT_MAX;
    return read;
}

bool rHit2D::save(KxStream& stream) { return StageObjectFile::write(stream, StageObjectFile::TYPE_HIT_2D, this); }

}  // namespace nQK
