// sAppGUI's fonts, common messages and episode messages: three loaders of
// the states request, wait and done, and the hand-over of the loaded fonts
// to the GUI system.
#include <cstring>

#include "app/resource/sResource.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "gui/font/rGUIFont.h"
#include "gui/font/rGUIIconInfo.h"
#include "gui/message/rGUIMessage.h"

namespace {

constexpr u32 LOAD_NOW = sResource::OPTION_SYNC;
constexpr u32 JAPANESE = 0;
constexpr u32 ENGLISH = 1;

constexpr const char* FONT_MAIN_JPN = "UI\\0_system\\00_font\\font00_jpn";
constexpr const char* FONT_MAIN_ENG = "UI\\0_system\\00_font\\font00_eng";
// The story fonts and the extended English story font (file names of the
// project's choosing in the font folder).
constexpr const char* FONT_STORY_JPN = "UI\\0_system\\00_font\\font_story_jpn";
constexpr const char* FONT_STORY_ENG = "UI\\0_system\\00_font\\font_story_eng";
constexpr const char* FONT_STORY_ENG_EXTENDED = "UI\\0_system\\00_font\\font_story_eng_ex";
constexpr const char* FONT_SIGNATURE_JPN = "UI\\0_system\\00_font\\font_signature_jpn";
constexpr const char* FONT_SIGNATURE_ENG = "UI\\0_system\\00_font\\font_signature_eng";
constexpr const char* FONT_FILTER = "UI\\0_system\\00_font\\filter";
constexpr const char* COMMON_MESSAGES = "msgCommon\\UI_jpn";
constexpr const char* EPISODE_MESSAGES[] = {"msg\\opdemo01_jpn", "msg\\opdemo02_jpn", "msg\\opdemo03_jpn",
                                            "msg\\opdemo05_jpn"};

constexpr s32 SET_VX = 1;
constexpr s32 SET_QK = 2;
constexpr s32 SET_COLLECTION = 3;

// A held resource that is absent, loaded or failed lets a loader go on.
bool isSettled(const cResource* resource) {
    return resource == nullptr || resource->isLoaded() || resource->isDead();
}

s32 currentSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : 0;
}

// The first episode message entry of the current set, or -1.
s32 firstEpisodeEntry() {
    const s32 set = currentSet();
    return set == SET_VX ? 0 : set == SET_QK ? s32(sAppGUI::EPISODE_MESSAGES_PER_SET) : -1;
}

}  // namespace

void sAppGUI::requestInto(cResource*& held, KxDTI* record, const char* path) {
    releaseSlot(held);
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && path != nullptr) held = manager->getResource(record, path, LOAD_NOW);
}

void sAppGUI::releaseSlot(cResource*& held) {
    cResource* old = held;
    held = nullptr;
    if (old != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(old);
}

// ---- Fonts ----

void sAppGUI::requestFonts() {
    const bool japanese = getLanguage(0) == JAPANESE;
    requestInto(mpFonts[FONT_MAIN], &rGUIFont::DTI, japanese ? FONT_MAIN_JPN : FONT_MAIN_ENG);
    requestInto(mpFonts[FONT_STORY], &rGUIFont::DTI, japanese ? FONT_STORY_JPN : FONT_STORY_ENG);
    requestInto(mpFonts[FONT_02], &rGUIFont::DTI, "UI\\0_system\\00_font\\font02");
    requestInto(mpFonts[FONT_03], &rGUIFont::DTI, "UI\\0_system\\00_font\\font03");
    requestInto(mpFonts[FONT_PAIR], &rGUIFont::DTI, "UI\\0_system\\00_font\\together\\font_pair");
    requestInto(mpFonts[FONT_TOPIC_TAG], &rGUIFont::DTI, "UI\\0_system\\00_font\\together\\font_tag_topic01");
    requestInto(mpFonts[FONT_CONCLUSION_TAG], &rGUIFont::DTI, "UI\\0_system\\00_font\\together\\font_tag_conc01");
    if (japanese) {
        requestInto(mpFonts[FONT_RUBY], &rGUIFont::DTI, FONT_MAIN_JPN);
    } else {
        releaseSlot(mpFonts[FONT_RUBY]);
    }
    requestInto(mpFonts[FONT_ICON], &rGUIFont::DTI, "UI\\0_system\\00_font\\tex\\button_one");
    requestInto(mpFonts[FONT_ICON_TABLE], &rGUIIconInfo::DTI, "UI\\0_system\\00_font\\btn");
}

bool sAppGUI::updateFontLoad() {
    if (mFontLoadState == LOAD_REQUEST) {
        requestFonts();
        mFontLoadState = LOAD_WAIT;
    }
    if (mFontLoadState == LOAD_WAIT) {
        for (u32 slot = 0; slot < FONT_SLOT_NUM; ++slot) {
            if (slot != FONT_SIGNATURE && !isSettled(mpFonts[slot])) return false;
        }
        mFontLoadState = LOAD_DONE;
    }
    return mFontLoadState == LOAD_DONE;
}

void sAppGUI::activateFonts() {
    for (u32 slot : {FONT_MAIN, FONT_02, FONT_03, FONT_PAIR, FONT_STORY, FONT_TOPIC_TAG, FONT_CONCLUSION_TAG})
        setFontSlot(mpFonts[slot], slot);
    const u32 text = getLanguage(0);
    if (text == JAPANESE || text == ENGLISH) {
        setRubyLineSpace(1);
        if (text == JAPANESE) setRubyFont(mpFonts[FONT_RUBY]);
        setRubyRatio(0.43f);
        setRubyAlignment(3);
    }
    setIconFont(mpFonts[FONT_ICON]);
    cResource* table = mpFonts[FONT_ICON_TABLE];
    setIconInfo(table != nullptr && table->isKindOf(&rGUIIconInfo::DTI) && table->isLoaded()
                    ? static_cast<const rGUIIconInfo*>(table)
                    : nullptr);
    loadFontFilterResource(FONT_FILTER);
}

void sAppGUI::requestSignatureFont() {
    const u32 text = getLanguage(0);
    if (currentSet() == SET_QK) {
        requestInto(mpFonts[FONT_SIGNATURE], &rGUIFont::DTI, text == JAPANESE ? FONT_SIGNATURE_JPN : FONT_SIGNATURE_ENG);
    } else if (text == ENGLISH) {
        requestInto(mpFonts[FONT_SIGNATURE], &rGUIFont::DTI, FONT_STORY_ENG_EXTENDED);
    } else {
        releaseSlot(mpFonts[FONT_SIGNATURE]);
    }
}

void sAppGUI::loadFonts() {
    const bool japanese = getLanguage(0) == JAPANESE;
    requestInto(mpFonts[FONT_MAIN], &rGUIFont::DTI, japanese ? FONT_MAIN_JPN : FONT_MAIN_ENG);
    requestInto(mpFonts[FONT_STORY], &rGUIFont::DTI, japanese ? FONT_STORY_JPN : FONT_STORY_ENG);
    if (mpFonts[FONT_MAIN] != nullptr) setFontSlot(mpFonts[FONT_MAIN], FONT_MAIN);
    if (mpFonts[FONT_STORY] != nullptr) setFontSlot(mpFonts[FONT_STORY], FONT_STORY);
    if (japanese) {
        requestInto(mpFonts[FONT_RUBY], &rGUIFont::DTI, FONT_MAIN_JPN);
        if (mpFonts[FONT_RUBY] != nullptr) setRubyFont(mpFonts[FONT_RUBY]);
    }
    requestSignatureFont();
    if (mpFonts[FONT_SIGNATURE] != nullptr) setFontSlot(mpFonts[FONT_SIGNATURE], FONT_SIGNATURE);
}

void sAppGUI::reloadFontsForLanguage(u32 language) {
    for (u32 slot : {FONT_MAIN, FONT_SIGNATURE, FONT_STORY}) {
        releaseSlot(mpFonts[slot]);
        setFontSlot(nullptr, slot);
    }
    releaseSlot(mpFonts[FONT_RUBY]);
    setRubyFont(nullptr);
    if (language < LANGUAGE_CODE_NUM) sGUI::setLanguage(language, 0);
    loadFonts();
}

void sAppGUI::prepareTextOptions() { setEnableRubySpace(getEnableRubySpace() | 1u << 1); }

// ---- Common messages ----

bool sAppGUI::loadCommonMessages() {
    if (mCommonMessageState == LOAD_REQUEST) {
        char path[sAppResource::PATH_SIZE];
        sAppResource::substituteLanguage(path, COMMON_MESSAGES, sAppResource::LANGUAGE_TEXT);
        requestInto(mpCommonMessage, &rGUIMessage::DTI, path);
        mCommonMessageState = LOAD_WAIT;
        return false;
    }
    if (mCommonMessageState == LOAD_WAIT) {
        if (isSettled(mpCommonMessage)) mCommonMessageState = LOAD_DONE;
        return false;
    }
    return true;
}

void sAppGUI::releaseCommonMessages() {
    releaseSlot(mpCommonMessage);
    mCommonMessageState = LOAD_REQUEST;
}

cResource* sAppGUI::getCommonMessage() {
    if (mpCommonMessage == nullptr || sResource::getInstance() == nullptr) return nullptr;
    sResource::getInstance()->addRef(mpCommonMessage);
    return mpCommonMessage;
}

// ---- Episode messages and the signature font ----

void sAppGUI::requestEpisodeMessages() {
    const s32 first = firstEpisodeEntry();
    if (first >= 0) {
        for (u32 i = 0; i < std::size(EPISODE_MESSAGES); ++i) {
            char path[sAppResource::PATH_SIZE];
            sAppResource::substituteLanguage(path, EPISODE_MESSAGES[i], sAppResource::LANGUAGE_TEXT);
            requestInto(mpEpisodeMessages[u32(first) + 1 + i], &rGUIMessage::DTI, path);
        }
    }
    if (first >= 0 || currentSet() == SET_COLLECTION) requestSignatureFont();
}

bool sAppGUI::updateEpisodeMessageLoad() {
    if (mEpisodeMessageState == LOAD_REQUEST) {
        requestEpisodeMessages();
        mEpisodeMessageState = LOAD_WAIT;
    }
    if (mEpisodeMessageState == LOAD_WAIT) {
        for (cResource* message : mpEpisodeMessages)
            if (!isSettled(message)) return false;
        if (!isSettled(mpFonts[FONT_SIGNATURE])) return false;
        mEpisodeMessageState = LOAD_DONE;
    }
    return mEpisodeMessageState == LOAD_DONE;
}

void sAppGUI::applySignatureFont() { setFontSlot(mpFonts[FONT_SIGNATURE], FONT_SIGNATURE); }

void sAppGUI::releaseEpisodeMessages() {
    mEpisodeMessageState = LOAD_REQUEST;
    for (cResource*& message : mpEpisodeMessages) releaseSlot(message);
    releaseSlot(mpFonts[FONT_SIGNATURE]);
    setFontSlot(nullptr, FONT_SIGNATURE);
}

cResource* sAppGUI::getEpisodeMessage(u32 index) {
    const s32 first = firstEpisodeEntry();
    if (first < 0 || index >= EPISODE_MESSAGES_PER_SET) return nullptr;
    cResource* message = mpEpisodeMessages[u32(first) + index];
    if (message == nullptr || sResource::getInstance() == nullptr) return nullptr;
    sResource::getInstance()->addRef(message);
    return message;
}
