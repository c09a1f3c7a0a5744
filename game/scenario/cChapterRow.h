#pragma once
// A chapter-select row of a scenario manager: the label kind names the
// script-id table whose name is shown; a non-zero scene starts in the middle
// of the chapter.
#include "platform/types.h"

struct cChapterRow {
    s32 mIndex;
    s32 mLabelKind;
    s32 mScenario;
    s32 mChapter;
    s32 mScene;
};
