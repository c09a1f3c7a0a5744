#include "game/gui/story/uTopViewGUIImpl.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/screen/sAppEffect.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uTopViewGUIImpl, uAppGUI, 0);

namespace {

constexpr u32 kTopViewCourtRecordStatus = 5;
constexpr u32 kTopViewTutorialSequence = 1000008;
constexpr s32 kTopViewSetQK = 2;
constexpr u32 kTopViewPanelPriority[2] = {0, 300};

// DEMO row `row` of the live set's table: its path (null without the row)
// and its hide byte.
const char* topViewDemoRow(s32 row, bool* hides) {
    if (hides != nullptr) *hides = false;
    if (row < 0) return nullptr;
    auto take = [hides](const auto* entry) -> const char* {
        const char* path = entry != nullptr ? entry->resPath.text() : nullptr;
        if (path == nullptr || path[0] == '\0') return nullptr;
        if (hides != nullptr) *hides = entry->hide != 0;
        return path;
    };
    if (const auto* qk = nScriptPlayerServices::liveTablesOf<nQK::sAppTable>()) return take(kxTableRow(qk->mDEMO, u32(row)));
    if (const auto* vx = nScriptPlayerServices::liveTablesOf<nVX::sAppTable>()) return take(kxTableRow(vx->mDEMO, u32(row)));
    return nullptr;
}

const char* topViewScrollPath(s32 row) {
    if (row < 0) return nullptr;
    if (const auto* qk = nScriptPlayerServices::liveTablesOf<nQK::sAppTable>()) {
        const auto* found = kxTableRow(qk->mSCROLL, u32(row));
        return found != nullptr ? found->path.text() : nullptr;
    }
    if (const auto* vx = nScriptPlayerServices::liveTablesOf<nVX::sAppTable>()) {
        const auto* found = kxTableRow(vx->mSCROLL, u32(row));
        return found != nullptr ? found->path.text() : nullptr;
    }
    return nullptr;
}

const char* topViewBigPath(s32 row) {
    const auto* qk = row >= 0 ? nScriptPlayerServices::liveTablesOf<nQK::sAppTable>() : nullptr;
    const auto* found = qk != nullptr ? kxTableRow(qk->mBIG, u32(row)) : nullptr;
    return found != nullptr ? found->path.text() : nullptr;
}

bool topViewJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void topViewHideObject(uTopViewGUIImpl& panel, cGUIInstance* demo, const char* name) {
    if (cGUIObject* object = panel.findChild(demo, name)) object->setVisible(false);
}

}  // namespace

// Empty until a picture is shown.
uTopViewGUIImpl::uTopViewGUIImpl() : uAppGUI(nullptr) { setShown(false); }

uTopViewGUIImpl::~uTopViewGUIImpl() { setShownFlag(false); }

bool uTopViewGUIImpl::isSetQK() { return nSubPanel::episodeSet() == kTopViewSetQK; }

bool uTopViewGUIImpl::demoRowHides(s32 row) {
    bool hides = false;
    topViewDemoRow(row, &hides);
    return hides;
}

void uTopViewGUIImpl::setShownFlag(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, SHOWN_FLAG, on);
}

// A bounded copy that always ends; the language swap happens inside it.
void uTopViewGUIImpl::demoPathOf(s32 row, char (&out)[DEMO_PATH_BYTES]) {
    out[0] = '\0';
    const char* source = topViewDemoRow(row, nullptr);
    if (source == nullptr) return;
    const size_t length = strnlen(source, DEMO_PATH_BYTES - 1);
    std::memcpy(out, source, length);
    out[length] = '\0';
    if (topViewJapanese()) return;
    if (char* token = std::strstr(out, "_jpn")) std::memcpy(token, "_eng", 4);
}

// ---- Set-up, frame and draw ----

void uTopViewGUIImpl::init() {
    if (getLayout() == nullptr) {
        reload(false);
        setDrawView(1);
        setShown(false);
    }
    setPriority(kTopViewPanelPriority[mIndex == 1 ? 1 : 0]);
}

void uTopViewGUIImpl::move() {
    if (hasLayout()) {
        if (mPlaying != 0 && mpInstDemo != nullptr) {
            // A backward play never reports its sequence finished: it ends
            // at frame 0 in both sets, or a wait on it would never end.
            if (mPlayType == PLAY_BACKWARD) {
                if (mpInstDemo->getFrame() <= 0.0f) {
                    mpInstDemo->setFrame(0.0f, true);
                    mpInstDemo->setSpeed(0.0f);
                    mPlaying = 0;
                }
            } else if (mpInstDemo->isFinished()) {
                mPlaying = 0;
            }
        }
        if (mpPendingHide != nullptr) {
            if (mRno == 0) {
                mRno = 1;
            } else {
                const Step step = mpPendingHide;
                mpPendingHide = nullptr;
                (this->*step)();
            }
        }
        if (isSetQK() && mIndex == 0) {
            if (const sAppEffect* effects = sAppEffect::getInstance()) mPos.x += effects->getQuakeOffset(0).x;
        }
    }
    uAppGUI::move();
}

void uTopViewGUIImpl::draw(cDraw& context) {
    if (nSubPanel::statusBit(kTopViewCourtRecordStatus)) return;
    // Looked up without opening it: a unit made in the draw pass would
    // join the lines mid-frame.
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekGUI(6) : nullptr;
    if (unit != nullptr && unit->isKindOf(&uMoviecutGUI::DTI) && static_cast<const uMoviecutGUI*>(unit)->mRno != 0) return;
    uAppGUI::draw(context);
}

// ---- Showing ----

void uTopViewGUIImpl::bindLayout(const char* path) {
    mpPendingHide = nullptr;
    loadLayout(path);
    mpInstNull = nullptr;
    mpInstDemo = nullptr;
    if (getLayout() == nullptr) return;
    setPlay(true);
    setShown(true);
    cGUIInstance* null = findInstanceByName("Null");
    mpInstNull = kxCast<cGUIInstNull>(null);
    cGUIInstance* demo = findInstanceByName("i_demo");
    mpInstDemo = kxCast<cGUIInstAnimation>(demo);
    if (mpInstNull == nullptr) return;
    mpInstNull->setColorControl(0);
    mpInstNull->setDrawPass(3);
    mpInstNull->setDepthState(3);
}

bool uTopViewGUIImpl::showDemo(s32 row, s32 sequence, u8 playType) {
    bool hides = false;
    if (topViewDemoRow(row, &hides) == nullptr) return false;
    char path[DEMO_PATH_BYTES];
    demoPathOf(row, path);
    bindLayout(path);
    if (hides) setShownFlag(true);
    play(sequence, playType);
    mMode = MODE_DEMO;
    mRow = s8(row);
    mSeq = s8(sequence);
    mpPendingHide = nullptr;
    mDemoPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

void uTopViewGUIImpl::putPicture(u32 entry, const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    rTexture* previous = replaceTexture(entry, path);
    sResource* manager = sResource::getInstance();
    if (previous != nullptr && manager != nullptr) manager->release(previous);
}

// A scroll or big picture: its layout with the row's picture in `entry`.
bool uTopViewGUIImpl::showPictureIn(s32 row, const char* layout, u32 entry, const char* path, s8 mode) {
    if (row < 0 || row >= PICTURE_ROWS) return false;
    bindLayout(layout);
    if (!hasLayout()) return false;
    putPicture(entry, path);
    mMode = mode;
    mRow = s8(row);
    return true;
}

bool uTopViewGUIImpl::showScroll(s32 row) {
    if (!showPictureIn(row, SCROLL_LAYOUT, SCROLL_TEXTURE_ENTRY, topViewScrollPath(row), MODE_SCROLL)) return false;
    if (isSetQK()) mDemoPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

bool uTopViewGUIImpl::showBig(s32 row) {
    if (!showPictureIn(row, BIG_LAYOUT, BIG_TEXTURE_ENTRY, topViewBigPath(row), MODE_BIG)) return false;
    mDemoPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

f32 uTopViewGUIImpl::lastFrame() const {
    const u32 length = mpInstDemo != nullptr ? mpInstDemo->getSequenceLength() : 0;
    return length > 0 ? f32(length - 1) : 0.0f;
}

// The tutorial layout carries its frame art in both languages.
void uTopViewGUIImpl::hideFramesOfLanguage() {
    if (std::strstr(getResourcePath(), "tutorial_sce2") == nullptr) return;
    if (mpInstDemo->getSequenceId() != kTopViewTutorialSequence) return;
    const bool japanese = topViewJapanese();
    topViewHideObject(*this, mpInstDemo, japanese ? "upFrame_eng" : "upFrame_jpn");
    topViewHideObject(*this, mpInstDemo, japanese ? "underFrame_eng" : "underFrame_jpn");
}

void uTopViewGUIImpl::play(s32 sequence, u8 playType) {
    if (!hasLayout() || mpInstDemo == nullptr) return;
    const cGUIObjRoot* root = mpInstDemo->getRootObject();
    const u32 count = root != nullptr ? root->getSequenceCount() : 0;
    if (count > 0) {
        const u32 index = sequence < 0 ? 0 : u32(sequence) >= count ? count - 1 : u32(sequence);
        mpInstDemo->setSequenceId(root->getSequenceAt(index)->mId);
    }
    hideFramesOfLanguage();
    switch (playType) {
    case PLAY_BACKWARD:
        mpInstDemo->setFrame(lastFrame(), true);
        mpInstDemo->setSpeed(-1.0f);
        mPlaying = 1;
        break;
    case STILL_FIRST:
        mpInstDemo->setFrame(0.0f, true);
        mpInstDemo->setSpeed(0.0f);
        mPlaying = 0;
        break;
    case STILL_LAST:
        mpInstDemo->setFrame(lastFrame(), true);
        mpInstDemo->setSpeed(0.0f);
        mPlaying = 0;
        break;
    default:
        mpInstDemo->setSpeed(1.0f);
        mPlaying = 1;
        break;
    }
    mSeq = s8(sequence);
    mPlayType = playType;
}

// Frames past the sequence stop at its last.
void uTopViewGUIImpl::setFrame(f32 frame) {
    if (mpInstDemo != nullptr) mpInstDemo->setFrame(std::clamp(frame, 0.0f, lastFrame()), true);
}

void uTopViewGUIImpl::setSpeed(f32 speed) {
    if (mpInstDemo != nullptr) mpInstDemo->setSpeed(speed);
}

f32 uTopViewGUIImpl::getFrame() const { return mpInstDemo != nullptr ? mpInstDemo->getFrame() : 0.0f; }

// ---- Hiding and placing ----

void uTopViewGUIImpl::hide() {
    mRno = 0;
    mpPendingHide = &uTopViewGUIImpl::finishHide;
    setShownFlag(false);
}

void uTopViewGUIImpl::finishHide() {
    mpInstDemo = nullptr;
    mpInstNull = nullptr;
    loadLayout(nullptr);
    setShown(false);
    mPlaying = 0;
    setPlay(false);
    mRow = mSeq = -1;
    mPlayType = PLAY_FORWARD;
    mDemoPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
}

void uTopViewGUIImpl::setPos(const KxVector2& value) {
    if (mpInstDemo == nullptr) return;
    KxVector3 place{mpInstDemo->getPosX(), mpInstDemo->getPosY(), mpInstDemo->getPosZ(), 0.0f};
    if (mMode == MODE_SCROLL || mMode == MODE_BIG) place.x = -value.x;
    if (mMode == MODE_BIG) place.y = -value.y;
    mDemoPos = place;
    mpInstDemo->setPosX(place.x);
    mpInstDemo->setPosY(place.y);
}
