#include "sampledata/TitleListLayouts.h"

#include <cstddef>

namespace nSampleData {

std::vector<EpisodePicture> episodePictures() {
    std::vector<EpisodePicture> pictures;
    auto add = [&](uint32_t texture, uint32_t episode, uint32_t top, uint32_t bottom) {
        pictures.push_back({texture, std::string("UI\\4_menu\\40_title\\tex\\sample_episode_") + std::to_string(texture),
                            std::to_string(episode + 1), top, bottom});
    };
    for (uint32_t episode = 0; episode < 5; ++episode) add(2 + episode, episode, 0xFF6080E0u, 0xFF203070u);
    for (uint32_t episode = 0; episode < 5; ++episode) add(8 + episode, episode, 0xFFE06040u, 0xFF702010u);
    add(14, 0, 0xFF4060A0u, 0xFF102040u);
    add(15, 4, 0xFF4060A0u, 0xFF102040u);
    return pictures;
}

void hangInstancesUnder(nGuiLayoutFixture::Layout& layout, size_t first, size_t count, const std::string& name, uint32_t id,
                        float x, float y, float scale) {
    using namespace nGuiLayoutFixture;
    if (count == 0 || first + count > layout.instances.size()) return;
    // Every index after `first` moves by one for the inserted null; what
    // named `first` names the null, which stands there.
    for (Instance& instance : layout.instances) {
        if (instance.next != NONE && instance.next > first) ++instance.next;
        if (instance.child != NONE && instance.child > first) ++instance.child;
    }
    if (layout.rootFirstChild != NONE && layout.rootFirstChild > first) ++layout.rootFirstChild;
    Instance& last = layout.instances[first + count - 1];
    const uint32_t after = last.next;
    last.next = NONE;
    layout.instances.insert(layout.instances.begin() + std::ptrdiff_t(first),
                            Instance{id, name, "cGUIInstNull", after, uint32_t(first + 1),
                                     {floatParam("PosX", x), floatParam("PosY", y), floatParam("SclX", scale), floatParam("SclY", scale)},
                                     {}});
    Param execute = typedParam("Execute", 3);
    execute.keys = {Key{0, 0, {}}};
    execute.bools = {1};
    execute.instanceId = id;
    layout.executeTracks.push_back(execute);
}

}  // namespace nSampleData
