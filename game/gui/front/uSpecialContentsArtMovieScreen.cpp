// The gallery's movie screen: the player's render target shown full screen
// through the layout's texture entry, and the theater's two subtitle windows
// filled from what the subtitle unit hands the gallery each frame.
#include "app/resource/sResource.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

void showInstance(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setVisible(on);
}

// Lays a text out only when it differs from the one shown.
void showText(cGUIObjMessage* object, std::string& shown, const std::string& text) {
    if (object == nullptr || shown == text) return;
    shown = text;
    uAppGUI::showMessageText(object, text.empty() ? nullptr : text.c_str());
}

}  // namespace

void uSpecialContentsArtGUI::bindMovieScreen() {
    mScreen = MovieScreen{};
    mScreen.mpPicture = findInstance(MOVIE_SCREEN_INSTANCE);
    mScreen.mpWindow = findInstance(WINDOW_INSTANCE);
    mScreen.mpWindow2 = findInstance(WINDOW2_INSTANCE);
    auto message = [this](cGUIInstance* instance, const char* name) {
        return instance != nullptr ? kxCast<cGUIObjMessage>(findChild(instance, name)) : nullptr;
    };
    mScreen.mpName = message(mScreen.mpWindow, NAME_OBJECT);
    mScreen.mpLine1 = message(mScreen.mpWindow, LINE1_OBJECT);
    mScreen.mpLine2 = message(mScreen.mpWindow2, LINE2_OBJECT);
    refreshMovieScreen();
}

// The layout's entry takes its own reference to the player's target, so
// the picture stays valid for as long as the layout draws it.
void uSpecialContentsArtGUI::bindMovieTarget() {
    const uSpecialContentsArtMovieGUI* player = getMoviePlayer();
    rRenderTargetTexture* target = player != nullptr ? player->getRenderTarget() : nullptr;
    rGUI* layout = getLayout();
    sResource* resources = sResource::getInstance();
    if (target == nullptr || layout == nullptr || resources == nullptr || layout->findTexture(MOVIE_SCREEN_TEXTURE) == nullptr)
        return;
    resources->addRef(target);
    if (cResource* previous = layout->setTexture(MOVIE_SCREEN_TEXTURE, target)) resources->release(previous);
    if (mScreen.mpPicture != nullptr)
        if (auto* picture = kxCast<cGUIObjTexture>(findChild(mScreen.mpPicture, MOVIE_SCREEN_OBJECT))) picture->refreshTexture();
    mScreen.mTargetBound = true;
}

void uSpecialContentsArtGUI::unbindMovieTarget() {
    rGUI* layout = getLayout();
    sResource* resources = sResource::getInstance();
    if (!mScreen.mTargetBound || layout == nullptr || resources == nullptr) return;
    if (cResource* previous = layout->setTexture(MOVIE_SCREEN_TEXTURE, nullptr)) resources->release(previous);
    mScreen.mTargetBound = false;
}

bool uSpecialContentsArtGUI::isMovieScreenShown() const { return mMovieActive && getMoviePlayer() != nullptr; }

void uSpecialContentsArtGUI::refreshMovieScreen() {
    const bool shown = isMovieScreenShown();
    if (shown && !mScreen.mTargetBound) bindMovieTarget();
    showInstance(mScreen.mpPicture, shown);
    const bool window = shown && mSubtitleWindowShown;
    showInstance(mScreen.mpWindow, window);
    showInstance(mScreen.mpWindow2, shown && mSubtitleWindow2Shown);
    // A hidden window keeps its sequence: it starts from frame 0 once seen.
    if (window && mSubtitleSequence != 0 && mSubtitleSequence != mScreen.mWindowSequence) {
        if (auto* animation = kxCast<cGUIInstAnimation>(mScreen.mpWindow)) {
            animation->setSequenceId(mSubtitleSequence);
            animation->setFrame(0.0f, true);
        }
        mScreen.mWindowSequence = mSubtitleSequence;
    }
    showText(mScreen.mpName, mScreen.mName, mSubtitleName);
    showText(mScreen.mpLine1, mScreen.mLine1, mSubtitleLine1);
    showText(mScreen.mpLine2, mScreen.mLine2, mSubtitleLine2);
}
