// kx_gui_layout_fixture OUT.gui: writes a sample layout (two animations with
// every object kind, child roots that reach each other, a texture set's
// strip in the vertex block, an instance tree with an animation control and
// its control table, flow records, variables, textures, fonts and messages)
// for a person to look at or to seed the layout fuzz target.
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
    root.child = 1;
    first.objects.push_back(root);
    // The root's children, siblings in this order.
    const auto kind = [](const char* className, std::vector<Param> statics) {
        Object o;
        o.name = className;
        o.className = className;
        o.statics = std::move(statics);
        o.sets.resize(2);
        return o;
    };
    const auto word = [](const char* name, uint32_t value) {
        Param p = typedParam(name, 7);
        p.words = {value};
        return p;
    };
    std::vector<Object> kinds = {
        kind("cGUIObjColorAdjust", {word("ColorControl", 0), vectorParam("ColorScale", {0.5f, 0.5f, 0.5f, 1})}),
        kind("cGUIObjScissorMask", {vectorParam("Size", {64, 32, 0, 0})}),
        kind("cGUIObjNull", {floatParam("SclX", 2.0f)}),
        kind("cGUIObjPolygon", {vectorParam("Size", {40, 20, 0, 0}), word("VertexColor", 0xFF00FF00u), word("Mask", 3)}),
        kind("cGUIObjTexture", {word("Texture", 1), word("Tiling", 1), vectorParam("Size", {70, 32, 0, 0}),
                                vectorParam("mTextureRect", {0, 0, 32, 32})}),
        kind("cGUIObjTextureSet", {word("Texture", 1)}),
        kind("cGUIObjChildAnimationRoot", {word("ChildSequenceId", 1)}),
    };
    kinds[1].sets[1].keyed.push_back(keyedFloat("PosY", {{0, 0.0f}, {20, 10.0f}}, 3));
    kinds[5].extra = textureSetExtra(0, {{0, 0, 16, 16}, {20, 0, 36, 16}});
    kinds[6].extra = childRootExtra(-1, 2);
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i + 1 < kinds.size()) kinds[i].next = uint32_t(i + 2);
        first.objects.push_back(kinds[i]);
    }
    layout.animations.push_back(first);
    // The second animation's child root reaches the first again (refused
    // when built through the first).
    Object second = root;
    second.child = 1;
    second.sets.resize(1);
    second.sets[0].keyed.clear();
    Object back = kind("cGUIObjChildAnimationRoot", {});
    back.sets.resize(1);
    back.extra = childRootExtra(-1, 1);
    layout.animations.push_back(Animation{2, "anime_b", 0, {{1, 5, "loop"}}, {second, back}});
    layout.instances.push_back(Instance{1, "inst", "cGUIInstNull", NONE, 1, {intParam("Priority", 3)}, {}});
    layout.instances.push_back(Instance{2, "anime", "cGUIInstAnimation", 2, NONE, {word("AnimationId", 1)}, {}});
    ControlEntry loop;
    loop.flags = 1;
    loop.first = 0;
    loop.last = 20;
    ControlEntry sequence;
    sequence.sequence = 2;
    layout.instances.push_back(Instance{3, "control", "cGUIInstAnimControl", NONE, NONE, {word("AnimationId", 1)},
                                        controlTableExtra({loop, sequence})});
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
    layout.vertexBlock = quadStrip({Quad{0, 0, 16, 16, 0, 0, 16, 16}, Quad{20, 0, 36, 16, 16, 0, 32, 16}});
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
