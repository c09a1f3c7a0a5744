// The flag store's derived flags: a target flag set once all of its
// sources are, by the rule lists of mFlagRule (set and type pick a list).
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"

namespace {

// A rule list: where it starts in mFlagRule and how many values it holds.
struct RuleList {
    s32 mSet;
    u32 mType;
    u32 mStart;
    u32 mLength;
};
constexpr RuleList kRuleLists[] = {
    {sLauncher::EPISODE_VX, 2, 0, 12}, {sLauncher::EPISODE_VX, 4, 12, 7}, {sLauncher::EPISODE_VX, 5, 19, 27},
    {sLauncher::EPISODE_QK, 2, 46, 11}, {sLauncher::EPISODE_QK, 3, 57, 10},
};
constexpr s32 kTopicRuleKey = 128;
constexpr u32 kTopicRuleType = 5;
constexpr u32 kTopicRuleScene = 3;

const RuleList* findList(s32 set, u32 type) {
    for (const RuleList& list : kRuleLists) {
        if (list.mSet == set && list.mType == type) return &list;
    }
    return nullptr;
}

const nVX::sScenario* vxScenario() {
    const sScenario* current = sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&nVX::sScenario::DTI) ? static_cast<const nVX::sScenario*>(current)
                                                                         : nullptr;
}

}  // namespace

void sAppFlag::applyDerivedFlags(u32 type, s32 index) {
    const sLauncher* launcher = sLauncher::getInstance();
    const RuleList* list = findList(launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE, type);
    if (list == nullptr) return;
    const s32* values = mFlagRule + list->mStart;
    const u32 end = list->mLength;
    // Rules are {key, n, n sources, target}; a count that leaves the list ends the scan.
    bool skipToSecondTopicRule = false;
    bool sourcesAreTopics = false;
    if (list->mSet == sLauncher::EPISODE_VX && type == kTopicRuleType && index == kTopicRuleKey) {
        const nVX::sScenario* scenario = vxScenario();
        skipToSecondTopicRule = scenario != nullptr && scenario->mSceneNo > kTopicRuleScene;
        sourcesAreTopics = skipToSecondTopicRule;
    }
    for (u32 at = 0; at + 1 < end;) {
        const s32 count = values[at + 1];
        if (count < 0 || at + 2 + u32(count) >= end) return;
        if (values[at] == index && !skipToSecondTopicRule) {
            bool all = true;
            for (s32 i = 0; i < count && all; ++i) {
                const s32 source = values[at + 2 + u32(i)];
                all = sourcesAreTopics ? vxScenario()->isTopicHeard(source) : getFlag(type, source);
            }
            if (all) setFlag(type, values[at + 2 + u32(count)]);
            return;
        }
        if (values[at] == index) skipToSecondTopicRule = false;
        at += 3 + u32(count);
    }
}
