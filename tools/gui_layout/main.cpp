// kx_gui_layout_fixture OUT.gui: writes a sample layout (two animations, an
// instance tree, flow records, variables, textures, fonts and messages) for a
// person to look at or to seed the layout fuzz target.
#include <cstdio>

#include "GuiLayoutFixture.h"

using namespace nGuiLayoutFixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_gui_layout_fixture OUT.gui\n");
        return 2;
    }
    Layout layout;
    Animation first{1, "anime_a", 1, {{1, 10, "wait"}, {2, 20, "in"}}, {}};
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(2);
    root.sets[1].keyed.push_back(keyedFloat("PosX", {{0, 0.0f}, {20, 100.0f}}, 3));
    first.objects.push_back(root);
    layout.animations.push_back(first);
    root.sets.resize(1);
    root.sets[0].keyed.clear();
    layout.animations.push_back(Animation{2, "anime_b", 0, {{1, 5, "loop"}}, {root}});
    layout.instances.push_back(Instance{1, "inst", "cGUIInstNull", NONE, NONE, {intParam("Priority", 3)}, {}});
    layout.rootFirstChild = 0;
    layout.flows = {{1, 2, "start", 0}, {2, 0, "again", 0}, {3, 3, "wait", 0},
                    {4, 4, "branch", 0}, {5, 5, "call", 0}, {6, 1, "return", 0}};
    layout.states.push_back(State{60, 0, 0, 1, {}, {Action{0, 1, 2, "Visible"}}});
    layout.waits = {{1, 5}};
    layout.branches = {{BranchEntry{1, 5, {Condition{3, 0, 1}}}, BranchEntry{0, NONE, {}}}};
    layout.calls = {Call{NONE, 5}};
    Param text = typedParam("Message", 6);
    text.keys = {{0, 0, {}}, {10, 8, std::array<float, 16>{0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1}}};
    text.texts = {"first", "second"};
    text.instanceId = 1;
    layout.executeTracks = {text};
    FileObject filter{"nGUI::WrapPoint", 7, {}};
    filter.values.resize(1);
    filter.values[0].word = 0x3001;
    layout.fileObjects = {FileObject{}, filter};
    layout.vertexBlock = std::string(48, '\0');
    layout.variables.push_back(Variable{1, "count", "cGUIVarInt", 0, 0, 9});
    layout.textures.push_back(Texture{1, 0, 256, 128, "ui\\tex_jpn\\panel", {}});
    layout.fonts.push_back(ResourceRecord{1, "font\\main_jpn"});
    layout.messages.push_back(ResourceRecord{1, "msg_jpn\\title_jpn"});
    const Built built = build(layout);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) return 1;
    const bool ok = std::fwrite(built.bytes.data(), 1, built.bytes.size(), file) == built.bytes.size();
    return std::fclose(file) == 0 && ok ? 0 : 1;
}
