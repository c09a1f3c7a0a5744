#pragma once
// The back log's lines as the script tests read them: oldest first, each
// with the set it was filed for (the running set), its file and message,
// and the page, the set's name id, the kind and the two values of the kind.
#include <vector>

#include "game/app/sLauncher.h"
#include "game/gui/story/uBackLogGUI.h"

namespace nBackLogTest {

struct LoggedLine {
    s32 set = 0;
    s32 script = 0;
    s32 message = 0;
    s32 page = 0;
    s32 name = 0;
    s32 kind = 0;
    s32 param0 = 0;
    s32 param1 = 0;
};

// `set` names the set the lines were filed for (the running one by default).
inline std::vector<LoggedLine> loggedLines(const uBackLogGUI& log, s32 set = sLauncher::currentEpisodeSet()) {
    std::vector<LoggedLine> lines;
    for (u32 age = u32(log.getLogNum()); age-- > 0;) {
        const cBackLogLine& line = *log.getLine(age);
        lines.push_back({set, line.mMsgFileNo, line.mLabelNo, line.mPageNo,
                         set == sLauncher::EPISODE_VX ? line.mNameIdVX : line.mNameIdQK, line.mKind, line.mParam0,
                         line.mParam1});
    }
    return lines;
}

}  // namespace nBackLogTest
