#include "game/gui/story/uTopViewGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTopViewGUI, uAppGUI, 0);

uTopViewGUI::uTopViewGUI() : uAppGUI(nGameGUILayout::TOP_VIEW) {}

// ---- The demo pictures ----

#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/gui/story/BgFaderWhite.h"
#include "gui/system/sGUI.h"

namespace {
constexpr s32 SHOWN_FLAG = 16;
}  // namespace

void uTopViewGUI::useLayout(const char* layout) {
    if (std::strcmp(getResourcePath(), layout) != 0) loadLayout(layout);
}

// The Japanese token of a demo picture's path stays only for Japanese text.
void uTopViewGUI::setPicturePath(const char* path, bool localise) {
    mPicturePath[0] = '\0';
    if (path == nullptr || std::strlen(path) >= PATH_SIZE) return;
    std::memcpy(mPicturePath, path, std::strlen(path) + 1);
    const sGUI* gui = sGUI::getInstance();
    if (!localise || gui == nullptr || gui->getLanguage(0) == 0) return;
    if (char* token = std::strstr(mPicturePath, "_jpn")) std::memcpy(token, "_eng", 4);
}

void uTopViewGUI::showScroll(s32 row, const char* path) {
    if (row < 0 || row >= SCROLL_ROWS) return;
    useLayout(SCROLL_LAYOUT);
    setPicturePath(path, false);
    mKind = KIND_SCROLL;
    mRow = row;
    mShown = true;
}

void uTopViewGUI::showBig(s32 row, const char* path) {
    if (row < 0 || row >= SCROLL_ROWS) return;
    useLayout(BIG_LAYOUT);
    setPicturePath(path, false);
    mKind = KIND_BIG;
    mRow = row;
    mShown = true;
}

void uTopViewGUI::showPicture(s32 row, s32 variant, s32 option, const char* path) {
    useLayout(nGameGUILayout::TOP_VIEW);
    setPicturePath(path, true);
    mKind = KIND_PICTURE;
    mRow = row;
    mVariant = variant;
    mOption = option;
    mShown = true;
    mFrame = 0;
}

void uTopViewGUI::showDemo(s32 row, s32 sequence, s32 panel, s32 playType, const char* path) {
    showDemoPlain(row, sequence, panel, path);
    mPlayType = playType;
    mVirtualScreen = usesVirtualScreen(row);
}

void uTopViewGUI::showDemoPlain(s32 row, s32 sequence, s32 panel, const char* path) {
    showPicture(row, sequence, panel, path);
    mPlayType = 0;
}

bool uTopViewGUI::usesVirtualScreen(s32 row) { return (row >= 5 && row <= 10) || (row >= 13 && row <= 17) || row == 22; }

void uTopViewGUI::fadeIn(f32 frames) {
    mFadingOut = false;
    busyFor(frames);
}

void uTopViewGUI::fadeOut(f32 frames) {
    mFadingOut = true;
    busyFor(frames);
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, SHOWN_FLAG);
}

// The background fader goes back to white at once.
void uTopViewGUI::close() {
    ++mBgFaderResets;
    resetBgFaderToWhite();
    mKind = KIND_NONE;
    if (!mFadingOut) mShown = false;
}

void uTopViewGUI::zoom(f32 value, f32 frames, s32 easing) {
    (void)easing;
    mZoom = mKind == KIND_SCROLL ? value * SCROLL_ZOOM : value;
    busyFor(frames);
}

void uTopViewGUI::move(f32 x, f32 y, f32 frames, s32 easing, bool atOnce) {
    (void)easing;
    mX = x * MOVE_SCALE;
    mY = y * MOVE_SCALE;
    if (!atOnce) busyFor(frames);
}

void uTopViewGUI::setFrame(s32 frame, s32 option) {
    mOption = option;
    mFrame = frame < 0 ? 0 : frame > mLastFrame ? mLastFrame : frame;
}

void uTopViewGUI::move() {
    uAppGUI::move();
    if (mBusyLeft > 0 && --mBusyLeft == 0 && mFadingOut) {
        mShown = false;
        mFadingOut = false;
    }
}
