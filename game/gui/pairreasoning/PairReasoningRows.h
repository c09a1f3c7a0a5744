#pragma once
// What the pair-reasoning controller reads and asks of the systems around
// it, by the running episode set: the rows of its tables, the stage's
// layout and partner character, the message window, the faders, the quake,
// the dial lock and the sub-panel controller. Every lookup is bounded;
// without the system asked for, a query answers "none" and a request does
// nothing.
#include "platform/types.h"

class cUnit;
class rGUIMessage;

namespace nPairReasoningRows {

// A PAIR_REASONING row of the running set; mValid false (the rest at its
// defaults) for a number outside the table or without tables.
struct cRow {
    bool mValid = false;
    const char* mpCollision = "";
    const char* mpCameraList = "";
    u32 mCut = 0;
    s32 mMode = 0;
    s32 mChrId = -1;
    f32 mStart = 0.0f;
    const char* mpMsg = "";
    f32 mRotVUpper = 0.0f;
    f32 mRotVLower = 0.0f;
    u32 mTopicType = 0;
    u32 mShowCharacter = 0;
};
cRow rowOf(u32 number);

// A PR_TOPIC_MSG row of the running set; mValid false beyond the table.
struct cTopicRow {
    bool mValid = false;
    u32 mLabel = 0;
    u32 mTitle = 0;
    u32 mMessage = 0;
    u32 mAnswer = 0;
};
cTopicRow topicRowOf(s32 row);
// A PR_TOPIC_TEX row's path; empty beyond the table.
const char* topicTexturePath(s32 row);

bool hitLine(u32 number, u32 spot, const char*& messagePath, s32& messageId);
bool isAnswer(u32 mode, u32 number, u32 spot);
bool isAutoZoom(u32 spot);

// Message files of the running language ("jpn" or "eng").
const char* languageCode();
rGUIMessage* loadHitMessages(u32 number);
void loadNames(rGUIMessage*& evidence, rGUIMessage*& cast, bool qk);

bool hasStageLayout();
cUnit* partnerCharacter(s32 chrId);
bool pollCharacterLoad(s32 chrId);
// The running set's stage records its characters and camera for the still picture.
void takeSceneSnapshot();

bool isLoadingSave();
bool isCourtRecordOpening();
bool isMessageWindowShown();
void closeMessageWindowPage();
// The message window's open and close with 0, each only when it is not
// already opened (closed).
void setMessageWindowOpen(bool open);
void startQuake();
bool isBigCutInPlaying();
void clearDisplayFader();
void fadeDisplayIn();
bool hasDialLock();
bool isDialLockSolved();
s32 subPanelDecisionType();
bool isAnySubPanelButtonTouched();
void preparePointingAutoPlay();
// Sets `bit` of the running manager's second status word.
void setScenarioStatus(u32 bit);
// The running scenario's numbers (all 0 without one).
void scenarioNumbers(u32& scenario, u32& chapter, u32& scene);

}  // namespace nPairReasoningRows
