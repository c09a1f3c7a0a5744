#pragma once
// Shader packages for tests, written by the package generator's writers.
#include <string>
#include <vector>

#include "shader_package/PackageWriter.h"

namespace nShaderPackage {

inline Object makeObject(uint32_t slot, uint32_t kind, const std::string& name) {
    Object object;
    object.slot = slot;
    object.kind = kind;
    object.name = name;
    if (kind == KIND_BLEND || kind == KIND_RASTERIZER) object.key.assign(16, 0);
    if (kind == KIND_DEPTH_STENCIL) object.key.assign(8, 0);
    if (kind == KIND_SAMPLER || kind == KIND_SAMPLER2) object.key.assign(56, 0);
    return object;
}

// A package of every kind of object with every kind of sub-record:
//   1 constant buffer "CBScene" (4 words, defaults 1 2 3 4, one member)
//   2 constant buffer "CBEmpty" (size 0)
//   3 parameter "TexAlbedo"        4 function "FShade" (children 5, 3; a
//   5 function "FLight"              dependency; an expression tree; the
//   6 blend "BlendOpaque"            "ReferenceTarget" text "FLight=FAlt")
//   7 depth-stencil, 8 rasterizer, 9 sampler, 10 technique "TDraw" (2 passes,
//   one with an annotation), 11 structure "SPair" (a string member),
//   12 input layout "VtxMesh", 13 function "FAlt", 14 a parameter whose
//   annotation holds an SPair value; slot 15 is left empty.
inline Package samplePackage() {
    Package package;
    package.id = 0x1234ABCD;
    package.count = 16;
    Object cb = makeObject(1, KIND_CBUFFER, "CBScene");
    cb.sizeWords = 4;
    cb.defaults = {1, 2, 3, 4};
    Variable member;
    member.name = "gColor";
    member.sizeWords = 4;
    member.typeWord = 3 | 1u << 20;
    cb.members = {member};
    Object empty = makeObject(2, KIND_CBUFFER, "CBEmpty");
    Object texture = makeObject(3, KIND_PARAMETER, "TexAlbedo");
    texture.parameter = {2, 0x41, 0, 0};
    texture.annotations = {Variable::stringAnnotation("UIName", "Albedo")};
    Object shade = makeObject(4, KIND_FUNCTION, "FShade");
    shade.children = {5, 3};
    shade.dependencies = {5};
    shade.ownAnnotations = {Variable::stringAnnotation("ReferenceTarget", "FLight=FAlt")};
    shade.hasExpression = true;
    shade.expression.kind = 1;
    shade.expression.children = {Node{5, {Node{0, {}}, Node{3, {}}}}, Node{2, {Node{0, {}}}}};
    Object light = makeObject(5, KIND_FUNCTION, "FLight");
    Object technique = makeObject(10, KIND_TECHNIQUE, "TDraw");
    technique.passes.resize(2);
    technique.passes[0].name = "P0";
    technique.passes[0].stages[0] = 4;
    technique.passes[1].name = "P1";
    technique.passes[1].annotations = {Variable::stringAnnotation("Mode", "add")};
    Object pair = makeObject(11, KIND_STRUCT, "SPair");
    Variable text = Variable::stringAnnotation("mText", "");
    text.texts.clear();
    text.memberOffset = 2;
    pair.structMembers = {text};
    Object layout = makeObject(12, KIND_INPUT_LAYOUT, "VtxMesh");
    layout.elements = {Element::make("Position", 1, 3, 0), Element::make("TexCoord", 1, 2, 12)};
    Object alternative = makeObject(13, KIND_FUNCTION, "FAlt");
    Object holder = makeObject(14, KIND_PARAMETER, "TexHolder");
    Variable value;
    value.name = "Pair";
    value.classCode = 5;
    value.sizeWords = 4;
    value.typeWord = 11 | 1u << 20;
    value.value.assign(16, 0);
    holder.annotations = {value};
    package.objects = {cb,
                       empty,
                       texture,
                       shade,
                       light,
                       makeObject(6, KIND_BLEND, "BlendOpaque"),
                       makeObject(7, KIND_DEPTH_STENCIL, "DepthOff"),
                       makeObject(8, KIND_RASTERIZER, "RasterSolid"),
                       makeObject(9, KIND_SAMPLER, "SamplerPoint"),
                       technique,
                       pair,
                       layout,
                       alternative,
                       holder};
    return package;
}

inline std::string imageText(const std::vector<uint8_t>& image) { return std::string(image.begin(), image.end()); }

}  // namespace nShaderPackage
