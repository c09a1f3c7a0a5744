#pragma once
// What the title screens' GUIs share: a message file held in the text
// language, sequences on instances that may be absent from a layout, the
// texts of message objects, and the flow-record tests of their busy states.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;
class cGUIObject;
class cResource;

// One message file, fetched in the current text language; a message beyond
// the file, or any message without a file, is the empty text.
class cGUIMessageFile {
public:
    cGUIMessageFile() = default;
    ~cGUIMessageFile() { release(); }
    cGUIMessageFile(const cGUIMessageFile&) = delete;
    cGUIMessageFile& operator=(const cGUIMessageFile&) = delete;

    // `path` written with the Japanese code; the file held before is released.
    void load(const char* path);
    // A file whose name already says its language (the add-on content's),
    // fetched as `path` stands; nothing is held when the file is not there.
    void loadAsNamed(const char* path);
    void release();
    const char* text(s32 index) const;
    bool isLoaded() const { return mpFile != nullptr; }

private:
    cResource* mpFile = nullptr;
};

namespace nTitleGUI {

// Common sequence ids of the title layouts.
enum Sequence : u32 {
    SEQ_NORMAL = 1,
    SEQ_ENTRANCE = 2,
    SEQ_LEAVE = 3,
    SEQ_CURSOR = 5,
    SEQ_INACTIVE = 7,
    SEQ_PRESSED = 10006,
    SEQ_DECIDED = 10009,
    SEQ_HIDDEN = 10012
};

// The id of the GUI's current flow record, or -1 without one.
s32 currentFlowId(uGUI& gui);
// Sets the instance's sequence (nothing for an absent instance).
void setSequence(uAppGUI& gui, cGUIInstance* instance, u32 sequence);
// Sets the sequence and makes sure the GUI plays.
void playSequence(uAppGUI& gui, cGUIInstance* instance, u32 sequence);
// The instance's sequence; 0 for an absent or non-animation instance.
u32 sequenceOf(cGUIInstance* instance);
// The follower plays on the lead's frame when both play the same sequence
// (nothing for an absent or non-animation instance).
void keepInStep(cGUIInstance* lead, cGUIInstance* follower);
// Its animation has ended; an absent instance counts as ended.
bool isFinished(cGUIInstance* instance);
// Shows `text` in a message object (nothing for another kind or none).
void showText(cGUIObject* object, const char* text);
// The pointer lies on the object "pg_hit" of the instance's animation.
bool isPointerOnHit(uAppGUI& gui, cGUIInstance* instance);
// The pointer lies on the object `name` of the instance's animation.
bool isPointerOnObject(uAppGUI& gui, cGUIInstance* instance, const char* name);
// The same test of `point` on the instance's "pg_hit" object.
bool isPointOnHit(uAppGUI& gui, cGUIInstance* instance, const KxVector2& point);

}  // namespace nTitleGUI

namespace nTitleGUI {
// The GUI system's text language is Japanese (also without a GUI system).
bool isJapaneseText();
// Set index 0 or 1 as launcher value 1 or 2; 0 for any other.
inline s32 setOfIndex(s32 index) { return index == 0 ? 1 : index == 1 ? 2 : 0; }
inline s32 wrapEpisode(s32 episode) { return (episode % 5 + 5) % 5; }
// The object of layout id `id` in the instance's animation, or null.
cGUIObject* objectOf(cGUIInstance* instance, u32 id);
// Pointer pixels per layout unit; 1 without a camera system.
f32 pointerScale();
// `text` copied into `out`, cut on a UTF-8 character boundary to fit with
// its terminating zero.
void copyTextCut(char* out, u32 size, const char* text);
template <u32 N>
void copyTextCut(char (&out)[N], const char* text) {
    copyTextCut(out, N, text);
}
}  // namespace nTitleGUI

// The GUI's current flow step is 4 or 5.
bool appGuiIsFlowBusy(uGUI* gui);

namespace nTitleGUI {
// The button-guide request of a title list: one item, the back button (app
// pad button 1) with its own caption, drawn above its owner.
cButtonGuideRequest backButtonGuide();
// Hands `owner`'s request to the GUI system's button-guide bar.
void pushButtonGuide(cUnit* owner, const cButtonGuideRequest& request);
}  // namespace nTitleGUI
