#include "game/gui/framework/uSubTitlesWindowGUI.h"

#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"
#include "render/camera/sCamera.h"
#include "app/main/sMain.h"

KX_DEFINE_CLASS_NO_CREATE(uSubTitlesWindowGUI, uAppGUI, KxDTI::ABSTRACT);

namespace {

cGUIObjMessage* messageUnder(cGUIInstance* instance, u32 id) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    cGUIObject* object = root != nullptr ? root->findById(id) : nullptr;
    return kxCast<cGUIObjMessage>(object);
}

// Half of camera viewport 0's height (1080 / 2 without one), halved as an integer.
s32 halfViewHeight() {
    const sCamera* cameras = sCamera::getInstance();
    const KxRect region = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    const s32 h = region.bottom > region.top ? region.bottom - region.top : 1080;
    return h / 2;
}

f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

}  // namespace

uSubTitlesWindowGUI::uSubTitlesWindowGUI() : uAppGUI(LAYOUT) {}

uSubTitlesWindowGUI::~uSubTitlesWindowGUI() {
    nAppMessageFile::release(mpSubtitles);
    nAppMessageFile::release(mpTitles);
}

bool uSubTitlesWindowGUI::isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void uSubTitlesWindowGUI::bindTitleTexts() {
    const bool setOne = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX;
    mpTitleText[0] = messageUnder(mpTitle, setOne ? 6 : 9);
    mpTitleText[1] = messageUnder(mpTitle, setOne ? 7 : 10);
}

void uSubTitlesWindowGUI::hideTitleTexts() {
    bindTitleTexts();
    for (cGUIObjMessage* text : mpTitleText)
        if (text != nullptr) text->setVisible(false);
}

void uSubTitlesWindowGUI::init() {
    uAppGUI::init();
    if (mpLine != nullptr && mpLineText != nullptr) return;
    mpEvidence2D = findInstance("i_evidence_2D");
    mpEvidence3D = findInstance("i_evidence_3D");
    mpTitle = findInstance(INSTANCE_TITLE);
    mpLine = findInstance(INSTANCE_LINE);
    mpLineText = messageUnder(mpLine, OBJECT_LINE);
    hideTitleTexts();
    if (mpLineText != nullptr) mpLineText->setFixFrame(true);
    setPlay(true);
}

void uSubTitlesWindowGUI::move() {
    uAppGUI::move();
    const f32 dt = frameSeconds();
    if (mPlace == PLACE_UPPER) mPlaceTimer -= dt;
    mMessageTimer -= dt;
}

void uSubTitlesWindowGUI::setMessageFile(const char* path) {
    if (isJapanese()) return;
    nAppMessageFile::release(mpSubtitles);
    mpSubtitles = nAppMessageFile::load(path != nullptr ? path : "");
}

bool uSubTitlesWindowGUI::isOneLine() const {
    const char* text = mpSubtitles != nullptr && mIndex >= 0 ? mpSubtitles->getMessage(u32(mIndex)) : nullptr;
    return text != nullptr && std::strchr(text, '\n') == nullptr;
}

void uSubTitlesWindowGUI::setLineText(const char* text) {
    mLineText = text != nullptr ? text : "";
    showMessageText(mpLineText, text);
}

// Bounded: a message longer than the line's room is cut.
void uSubTitlesWindowGUI::showLine(const char* format) {
    const char* text = mpSubtitles != nullptr && mIndex >= 0 ? mpSubtitles->getMessage(u32(mIndex)) : nullptr;
    char line[LINE_BYTES];
    std::snprintf(line, sizeof(line), format, text != nullptr ? text : "");
    setLineText(line);
}

void uSubTitlesWindowGUI::placeLine() {
    if (mpLineText == nullptr) return;
    mpLineText->setFixFrame(true);
    mpLineText->setFrame(f32(mPlace), true);
}

bool uSubTitlesWindowGUI::lineDisappearing() const {
    return mpLine != nullptr && mpLine->isKindOf(&cGUIInstAnimation::DTI) &&
           static_cast<cGUIInstAnimation*>(mpLine)->getSequenceId() == SEQ_DISAPPEAR;
}

void uSubTitlesWindowGUI::setMessage(s32 n) {
    if (n == mIndex || mpSubtitles == nullptr || !(mMessageTimer < 0.0f)) return;
    mIndex = n;
    if (n < 0) {
        if (mpLine != nullptr) setInstanceSequence(mpLine, SEQ_DISAPPEAR);
        mMessageTimer = mMessageDelay;
        return;
    }
    const char* text = mpSubtitles->getMessage(u32(n));
    if (text != nullptr && std::strchr(text, '\n') != nullptr) {
        showLine("%s");
        mThreshold = mThresholdTwoLines;
    } else {
        showLine("\n%s");
        mThreshold = mThresholdOneLine;
    }
    if (mpLine != nullptr) setInstanceSequence(mpLine, SEQ_APPEAR);
    mMessageTimer = mMessageDelay;
    mPlace = PLACE_LOWER;
    placeLine();
}

void uSubTitlesWindowGUI::updatePlace(f32 y) {
    if (isJapanese() || mpSubtitles == nullptr || lineDisappearing()) return;
    const f32 h = f32(halfViewHeight());
    const bool valid = mIndex >= 0;
    if (h + y >= h + mThreshold && mPlace == PLACE_LOWER) {
        if (valid) mMessageTimer = mMessageDelay;
        mPlaceTimer = mPlaceDelay;
        mPlace = PLACE_UPPER;
        if (isOneLine()) showLine("%s\n");
    } else if (h + y < h + mThreshold && mPlaceTimer < 0.0f && mPlace == PLACE_UPPER) {
        if (valid) mMessageTimer = mMessageDelay;
        mPlace = PLACE_LOWER;
        if (isOneLine()) showLine("\n%s");
    }
    placeLine();
}

void uSubTitlesWindowGUI::setMode(s32 mode) {
    mMode = mode;
    if (mpLineText != nullptr && (mode == MODE_TITLE || mode == MODE_LINE)) mpLineText->setVisible(mode == MODE_LINE);
    hideTitleTexts();
}

void uSubTitlesWindowGUI::playShownLine(u32 sequence) {
    if (mIndex >= 0 && mpLine != nullptr) setInstanceSequence(mpLine, sequence);
}

void uSubTitlesWindowGUI::showTitle(s32 kind) {
    if (isJapanese()) return;
    if (mpTitles == nullptr) mpTitles = nAppMessageFile::load(TITLE_MESSAGES);
    const s32 set = sLauncher::currentEpisodeSet();
    if (!((set == sLauncher::EPISODE_VX && kind == 4) || (set == sLauncher::EPISODE_QK && kind == 18))) return;
    bindTitleTexts();
    for (u32 i = 0; i < 2; ++i) {
        if (mpTitleText[i] == nullptr) continue;
        showMessageText(mpTitleText[i], mpTitles != nullptr ? mpTitles->getMessage(i) : nullptr);
        mpTitleText[i]->setVisible(true);
    }
    if (mpTitle != nullptr) setInstanceSequence(mpTitle, SEQ_APPEAR);
}

void uSubTitlesWindowGUI::hideAll() {
    if (isJapanese() || mpTitle == nullptr || mpLine == nullptr) return;
    if (mMode == MODE_TITLE) {
        setInstanceSequence(mpTitle, SEQ_DISAPPEAR);
        bindTitleTexts();
        for (cGUIObjMessage* text : mpTitleText) showMessageText(text, "");
    } else if (mMode == MODE_LINE) {
        setInstanceSequence(mpLine, SEQ_DISAPPEAR);
        setLineText("");
        mIndex = -1;
    }
}
