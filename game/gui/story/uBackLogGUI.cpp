// The back log's store: the ring of 50 lines and its two appends, the
// message files it keeps open, the QK character names and the save block.
#include "game/gui/story/uBackLogGUI.h"

#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/scenario/sScenario.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uBackLogGUI, uAppGUI, 0);

uBackLogGUI::ItemNameLookup uBackLogGUI::spEvidenceNameNo = nullptr;
uBackLogGUI::ItemNameLookup uBackLogGUI::spCastNameNo = nullptr;
uBackLogGUI::HitLineLookup uBackLogGUI::spHitLine = nullptr;

namespace {

// QK name remaps and the label remap's system flags (flag type 0).
constexpr s32 kBackLogRemapFlag = 38;
constexpr s32 kBackLogName100Flag = 87;
constexpr s32 kBackLogName2Flag = 88;
constexpr s32 kBackLogFirstAddOnCharacter = 153;

bool backLogSysFlag(s32 set, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlagOfSet(set, 0, index);
}

s32 backLogCurrentScript() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr ? scenario->getScriptNo() : -1;
}

s32 readBackLogS32(const u8* block, u32 at) {
    s32 value;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}
void writeBackLogS32(u8* block, u32 at, s32 value) { std::memcpy(block + at, &value, sizeof(value)); }
u16 readBackLogU16(const u8* block, u32 at) {
    u16 value;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}
void writeBackLogU16(u8* block, u32 at, u16 value) { std::memcpy(block + at, &value, sizeof(value)); }

// The set files of the back log by member, with "%s" for the set folder and
// the language.
struct cBackLogFileName {
    rGUIMessage* uBackLogGUI::*member;
    const char* name;
    bool japaneseOnly;
};
constexpr cBackLogFileName kBackLogSetFiles[] = {
    {&uBackLogGUI::mpNameFile, "name_", false},
    {&uBackLogGUI::mpChoiceFile, "choice_", false},
    {&uBackLogGUI::mpTopicFile, "topic_", false},
    {&uBackLogGUI::mpEvidenceFile, "evidence_name_", false},
    {&uBackLogGUI::mpCastFile, "cast_name_", false},
    {&uBackLogGUI::mpPlaceFile, "place_", true},
};
const char* const kBackLogPairFilesVX[uBackLogGUI::PAIR_FILE_NUM] = {
    "msg\\pair_reasoning_sce01_jpn", "msg\\pair_reasoning_sce03_jpn", "msg\\pair_reasoning_sce04_jpn", "", ""};
const char* const kBackLogPairFilesQK[uBackLogGUI::PAIR_FILE_NUM] = {
    "msg\\pair_reasoning_01_jpn", "msg\\pair_reasoning_02_jpn", "msg\\pair_reasoning_03_jpn",
    "msg\\pair_reasoning_04_jpn", "msg\\pair_reasoning_05_jpn"};

rGUIMessage* loadAddOnFile(const char* file) {
    char path[uAppGUI::PATH_SIZE];
    return nAddOnContent::makePath(path, sizeof(path), file) ? nAppMessageFile::load(path) : nullptr;
}

}  // namespace

void cBackLogLine::clearSources(s32 set) {
    mMsgFileNo = mLabelNo = mPageNo = mKind = 0;
    mParam0 = mParam1 = 0;
    if (set == sLauncher::EPISODE_VX) mNameIdVX = NO_NAME_VX;
    if (set == sLauncher::EPISODE_QK) mNameIdQK = NO_NAME_QK;
}

bool nBackLogSaveBlock::isConsistent(s32 next, s32 top, s32 num) {
    if (next < 0 || next >= s32(LINE_NUM) || top < 0 || top >= s32(LINE_NUM) || num < 0 || num > s32(LINE_NUM))
        return false;
    if (num == 0) return next == 0 && top == 0;
    if (num < s32(LINE_NUM)) return next == num && top == num - 1;
    return top == (next + s32(LINE_NUM) - 1) % s32(LINE_NUM);
}

uBackLogGUI::uBackLogGUI() : uAppGUI(LAYOUT) {
    cButtonGuideRequest::Item& item = mButtonGuide.mItems[0];
    item.mAction = 1;
    item.mCaption = -1;
    mButtonGuide.mCount = 1;
    mButtonGuide.mPriority = 630;
}

uBackLogGUI::~uBackLogGUI() {
    releaseCache();
    releaseMessageFiles();
}

void uBackLogGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_S32, &mState));
    list.add(KxProperty::field(this, "mScrollState", KX_PROP_TYPE_S32, &mScrollState));
    list.add(KxProperty::field(this, "mSpeedMax", KX_PROP_TYPE_F32, &mSpeedMax));
    list.add(KxProperty::field(this, "mSpeedHighMax", KX_PROP_TYPE_F32, &mSpeedHighMax));
    list.add(KxProperty::field(this, "mSpeedTouchMax", KX_PROP_TYPE_F32, &mSpeedTouchMax));
    list.add(KxProperty::field(this, "mLogNext", KX_PROP_TYPE_S32, &mLogNext));
    list.add(KxProperty::field(this, "mLogTop", KX_PROP_TYPE_S32, &mLogTop));
    list.add(KxProperty::field(this, "mLogNum", KX_PROP_TYPE_S32, &mLogNum));
    list.add(KxProperty::field(this, "mBasePosY", KX_PROP_TYPE_F32, &mBasePosY));
    list.add(KxProperty::field(this, "mTargetPosY", KX_PROP_TYPE_F32, &mTargetPosY));
    list.add(KxProperty::field(this, "mMaxScrollY", KX_PROP_TYPE_F32, &mMaxScrollY));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mScrollBarSize", KX_PROP_TYPE_F32, &mScrollBarSize));
    list.add(KxProperty::field(this, "mScrollBarMaxY", KX_PROP_TYPE_F32, &mScrollBarMaxY));
    list.add(KxProperty::field(this, "mpInstSerifNew", KX_PROP_TYPE_CLASSREF, &mpInstSerifNew));
    list.add(KxProperty::field(this, "mpInstSerifOld", KX_PROP_TYPE_CLASSREF, &mpInstSerifOld));
    list.add(KxProperty::field(this, "mSerifNewY", KX_PROP_TYPE_F32, &mSerifNewY));
    list.add(KxProperty::field(this, "mSerifOldY", KX_PROP_TYPE_F32, &mSerifOldY));
    uAppGUI::buildPropertyList(list);
}

// ---- The ring ----

s32 uBackLogGUI::getNameIdQK(s32 nameId) {
    if (nameId == 100 && backLogSysFlag(sLauncher::EPISODE_QK, kBackLogName100Flag)) return 94;
    if (nameId == 2 && backLogSysFlag(sLauncher::EPISODE_QK, kBackLogName2Flag)) return cBackLogLine::NO_NAME_QK;
    return nameId;
}

template <bool QK>
s32 uBackLogGUI::addLine(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1) {
    const s32 set = QK ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX;
    // The "nothing read yet" line gives way to the first line read.
    if (mPlaceholder != 0) resetLog();
    if constexpr (QK) nameId = getNameIdQK(nameId);
    if (remap != 0 && backLogSysFlag(set, kBackLogRemapFlag) && fileNo == backLogCurrentScript()) {
        const bool remapped = nameId == 0 ? labelNo >= 7 && labelNo <= 14 : QK && nameId == 4 && labelNo >= 8 && labelNo <= 14;
        if (remapped) labelNo += 8;
    }
    cBackLogLine& line = mLines[mLogNext];
    line.mMsgFileNo = fileNo;
    line.mLabelNo = labelNo;
    line.mPageNo = pageNo;
    (QK ? line.mNameIdQK : line.mNameIdVX) = nameId;
    line.mKind = kind;
    line.mParam0 = u16(param0);
    line.mParam1 = u16(param1);
    mLogTop = mLogNext;
    mLogNext = (mLogNext + 1) % s32(LINE_NUM);
    if (mLogNum < s32(LINE_NUM)) ++mLogNum;
    return mLogNum;
}

s32 uBackLogGUI::addLineQK(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1) {
    return addLine<true>(fileNo, labelNo, pageNo, nameId, kind, remap, param0, param1);
}

s32 uBackLogGUI::addLineVX(s32 fileNo, s32 labelNo, s32 pageNo, s32 nameId, s32 kind, s32 remap, s32 param0, s32 param1) {
    return addLine<false>(fileNo, labelNo, pageNo, nameId, kind, remap, param0, param1);
}

void uBackLogGUI::resetLog() {
    const s32 set = sLauncher::currentEpisodeSet();
    for (cBackLogLine& line : mLines) line.clearSources(set);
    mLogNext = mLogTop = mLogNum = 0;
    mPlaceholder = 0;
}

const cBackLogLine* uBackLogGUI::getLine(u32 age) const {
    if (age >= u32(mLogNum)) return nullptr;
    return &mLines[(mLogTop + s32(LINE_NUM) - s32(age)) % s32(LINE_NUM)];
}

// ---- Save block ----

void uBackLogGUI::storeToSave(u8* block) const {
    if (block == nullptr) return;
    namespace B = nBackLogSaveBlock;
    const s32 set = sLauncher::currentEpisodeSet();
    for (u32 i = 0; i < LINE_NUM; ++i) {
        const cBackLogLine& line = mLines[i];
        writeBackLogS32(block, B::FILE_NO + 4 * i, line.mMsgFileNo);
        writeBackLogS32(block, B::LABEL_NO + 4 * i, line.mLabelNo);
        writeBackLogS32(block, B::PAGE_NO + 4 * i, line.mPageNo);
        if (set == sLauncher::EPISODE_VX) writeBackLogS32(block, B::NAME_VX + 4 * i, line.mNameIdVX);
        if (set == sLauncher::EPISODE_QK) writeBackLogS32(block, B::NAME_QK + 4 * i, line.mNameIdQK);
        writeBackLogS32(block, B::KIND + 4 * i, line.mKind);
        writeBackLogU16(block, B::PARAM0 + 2 * i, line.mParam0);
        writeBackLogU16(block, B::PARAM1 + 2 * i, line.mParam1);
    }
    writeBackLogS32(block, B::LOG_NEXT, mLogNext);
    writeBackLogS32(block, B::LOG_TOP, mLogTop);
    writeBackLogS32(block, B::LOG_NUM, mLogNum);
}

void uBackLogGUI::loadFromSave(const u8* block) {
    if (block == nullptr) return;
    namespace B = nBackLogSaveBlock;
    const s32 next = readBackLogS32(block, B::LOG_NEXT);
    const s32 top = readBackLogS32(block, B::LOG_TOP);
    const s32 num = readBackLogS32(block, B::LOG_NUM);
    if (!B::isConsistent(next, top, num)) {
        resetLog();
        return;
    }
    const s32 set = sLauncher::currentEpisodeSet();
    for (u32 i = 0; i < LINE_NUM; ++i) {
        cBackLogLine& line = mLines[i];
        line.mMsgFileNo = readBackLogS32(block, B::FILE_NO + 4 * i);
        line.mLabelNo = readBackLogS32(block, B::LABEL_NO + 4 * i);
        line.mPageNo = readBackLogS32(block, B::PAGE_NO + 4 * i);
        if (set == sLauncher::EPISODE_VX) line.mNameIdVX = readBackLogS32(block, B::NAME_VX + 4 * i);
        if (set == sLauncher::EPISODE_QK) line.mNameIdQK = readBackLogS32(block, B::NAME_QK + 4 * i);
        line.mKind = readBackLogS32(block, B::KIND + 4 * i);
        line.mParam0 = readBackLogU16(block, B::PARAM0 + 2 * i);
        line.mParam1 = readBackLogU16(block, B::PARAM1 + 2 * i);
    }
    mLogNext = next;
    mLogTop = top;
    mLogNum = num;
    mPlaceholder = 0;
}

// ---- Message files and names ----

const char* uBackLogGUI::messageOf(const rGUIMessage* file, s64 number) {
    if (file == nullptr || number < 0 || number >= s64(file->getMessageCount())) return "";
    const char* text = file->getMessage(u32(number));
    return text != nullptr ? text : "";
}

void uBackLogGUI::loadMessageFiles() {
    const s32 set = sLauncher::currentEpisodeSet();
    const char* folder = set == sLauncher::EPISODE_VX ? "VX" : "QK";
    const sAppGUI* gui = sAppGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    for (const cBackLogFileName& file : kBackLogSetFiles) {
        rGUIMessage*& held = this->*file.member;
        nAppMessageFile::release(held);
        char path[PATH_SIZE];
        std::snprintf(path, sizeof(path), "%s\\msg\\%s%s", folder, file.name, japanese || file.japaneseOnly ? "jpn" : "eng");
        held = nAppMessageFile::load(path);
    }
    const char* const* pairs = set == sLauncher::EPISODE_VX ? kBackLogPairFilesVX : kBackLogPairFilesQK;
    for (u32 i = 0; i < PAIR_FILE_NUM; ++i) {
        nAppMessageFile::release(mpPairFile[i]);
        if (pairs[i][0] != '\0') mpPairFile[i] = nAppMessageFile::loadLocalised(pairs[i]);
    }
}

void uBackLogGUI::releaseMessageFiles() {
    for (rGUIMessage*& pair : mpPairFile) nAppMessageFile::release(pair);
    for (rGUIMessage** held : {&mpAddOnNameFile, &mpAddOnEvidenceFile, &mpAddOnCastFile, &mpNameFile, &mpChoiceFile,
                               &mpTopicFile, &mpEvidenceFile, &mpCastFile, &mpPlaceFile})
        nAppMessageFile::release(*held);
}

void uBackLogGUI::releaseCache() {
    nAppMessageFile::release(mMsgCache);
    mMsgCacheNo = 0;
}

bool uBackLogGUI::loadAddOnNames() {
    nAppMessageFile::release(mpAddOnNameFile);
    mpAddOnNameFile = loadAddOnFile("msg\\name_DLC_jpn");
    if (mpAddOnNameFile == nullptr) return false;
    nAppMessageFile::release(mpAddOnEvidenceFile);
    mpAddOnEvidenceFile = loadAddOnFile("msg\\evidence_name_dlc_jpn");
    if (mpAddOnEvidenceFile == nullptr) return false;
    nAppMessageFile::release(mpAddOnCastFile);
    mpAddOnCastFile = loadAddOnFile("msg\\cast_name_dlc_jpn");
    return true;
}

const char* uBackLogGUI::getCharacterName(s32 charId, s32 nameId) const {
    if (charId < 0) return "";
    if (charId >= kBackLogFirstAddOnCharacter) return messageOf(mpAddOnNameFile, s64(charId) - kBackLogFirstAddOnCharacter);
    return messageOf(mpNameFile, nameId);
}
