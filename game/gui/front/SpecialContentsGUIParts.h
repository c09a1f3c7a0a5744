#pragma once
// What the extras' screens share: the seen bits of the extras in the game
// flag store (turned into NEW flags at set-up and written back at close),
// the style of their button-guide items, and small layout chores (frozen
// frames, texture swaps that release what they replace).
#include "game/gui/framework/cButtonGuideRequest.h"
#include "platform/types.h"

class cGUIObject;
class cGUIObjMessage;
class cResource;
class uAppGUI;

namespace nSpecialContents {

// The first word of each group of seen bits, counted over the flag store's
// extras tables (six words a table): songs, voice items, pictures and movies,
// extra editions, add-on pictures, add-on songs.
enum SeenWord : u32 {
    WORD_SONGS = 6,
    WORD_VOICES = 12,
    WORD_ART = 18,
    WORD_EXTRA = 24,
    WORD_ART_ADD_ON = 28,
    WORD_SONG_ADD_ON = 32
};

// Bit `bit` counted from `word`; false without a flag store or beyond the
// table that holds the word.
bool isSeen(u32 word, s32 bit);
// Nothing without a flag store or beyond the table.
void setSeen(u32 word, s32 bit, bool seen);
// NEW flag i (1 = new) is the inverse of seen bit i; every flag is new while
// the system save data is not valid.
void loadNewFlags(u8* flags, s32 count, u32 word);
// Flag 0 sets the seen bit, flag 1 clears it.
void storeNewFlags(const u8* flags, s32 count, u32 word);

// The icon kind of a guide item: 4 for the pointer or keyboard, 3 for a pad.
s32 guideIconKind();
// Appends an item for `button` with its own label (or `label`).
void addGuideItem(cButtonGuideRequest& request, s32 button, s32 label = -1, u8 firstFlag = 0);

// The text object shows `text`; an empty text (a message the file lacks)
// clears it.
void showText(cGUIObjMessage* object, const char* text);

// Holds the object at `frame` (FixFrame set, the frame forced).
void fixFrame(cGUIObject* object, s32 frame);
// Puts the texture at `path` into the layout's entry `slot` and releases the
// one it replaces; a texture that cannot be fetched keeps the old one.
void swapTexture(uAppGUI& gui, u32 slot, const char* path);
// Puts the render target `target` into the layout entry that the texture
// object `picture` shows, holding a reference of its own, so the picture
// shows what a camera pass draws; with a null target the entry is emptied.
// Nothing for a picture that is no texture object or an entry the layout
// lacks.
void showTargetIn(uAppGUI& gui, cGUIObject* picture, cResource* target);

}  // namespace nSpecialContents
