#pragma once
// cJumpRequest: how the next scenario area is to start (a default start, a
// continue, a start, a jump, or a jump by script number), and the return
// marks that tell the screen check what follows a game. The save data keeps
// it in its working data, so it outlives the areas; the area manager files
// it and the scenario manager's start step reads it.
#include "platform/types.h"

class KxDTI;

struct cJumpRequest {
    // A filed kind is stored on top of this base; a reset stores a plain 0,
    // which is no kind at all.
    static constexpr u32 KIND_BASE = 0xF0000000u;
    enum Kind : u32 { KIND_DEFAULT = 0, KIND_CONTINUE = 1, KIND_START = 2, KIND_JUMP = 4, KIND_SCRIPT = 5 };

    // The kind filed last, or none (-1) after a reset.
    s32 getKind() const { return (mKind & KIND_BASE) == KIND_BASE ? static_cast<s32>(mKind & ~KIND_BASE) : -1; }
    bool isKind(Kind kind) const { return mKind == (KIND_BASE | kind); }
    void file(Kind kind) { mKind = KIND_BASE | kind; }

    u32 mKind = 0;
    // The episode set of a loaded game (1 the VX set, 2 the QK set).
    s32 mEpisodeSet = 0;
    s32 mScenarioNo = 0;
    s32 mChapterNo = 0;
    s32 mSceneNo = 0;
    s32 mScriptNo = -1;
    u8 mReturnToLauncher = 0;
    u8 mViaSaving = 0;
    u8 mContinuedFromLoad = 0;
    u8 mStartFromBeginning = 0;
    u8 mReturnToSpecialContents = 0;

    // The area the screen check passes on to after a game.
    KxDTI* mpNextArea = nullptr;
    // A skip-unread value carried into the next start, used once.
    u8 mSkipUnreadCarried = 0;
    s32 mCarriedSkipUnread = 0;
    // Set when the unread-skip option changed outside a scenario; a system
    // save clears it.
    u8 mSkipUnreadChanged = 0;
    // While set, a loaded system block leaves the read pages, movies and
    // achievements as they are (the play mode carried over, and its value).
    u8 mCarryPlayMode = 0;
    u8 mCarriedPlayMode = 0;
};
