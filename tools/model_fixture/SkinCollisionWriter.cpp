#include "model_fixture/SkinCollisionWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

// Kept apart from the model writer's, so the mesh writer links alone.
Matrix dscIdentity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

}  // namespace

std::vector<uint8_t> dscFile(const DscMesh& mesh) {
    std::vector<uint8_t> out;
    put32(out, kDscMagic);
    put32(out, mesh.version);
    for (size_t count : {mesh.vertices.size(), mesh.triangles.size(), mesh.inverseBinds.size(), mesh.attributes.size(),
                         mesh.parts.size()}) {
        put32(out, uint32_t(count));
    }
    for (const DscVertex& v : mesh.vertices) {
        for (uint8_t bone : v.bones) put8(out, bone);
    }
    for (const DscVertex& v : mesh.vertices) putFloats(out, v.position.data(), 4);
    for (const DscVertex& v : mesh.vertices) putFloats(out, v.weights.data(), 4);
    for (const DscTriangle& t : mesh.triangles) {
        for (uint16_t corner : t.vertices) put16(out, corner);
        put16(out, t.attribute);
    }
    for (const Matrix& m : mesh.inverseBinds) {
        putFloats(out, m.data(), 16);
        putZeros(out, 16);
    }
    for (uint32_t word : mesh.attributes) {
        put32(out, word);
        putZeros(out, 28);
    }
    out.insert(out.end(), mesh.jointNoTable.begin(), mesh.jointNoTable.end());
    for (const DscPart& part : mesh.parts) {
        put32(out, part.id);
        put32(out, uint32_t(part.triangles.size()));
        for (uint32_t t : part.triangles) put32(out, t);
    }
    return out;
}

DscMesh dscStrip(uint32_t quads) {
    DscMesh mesh;
    for (uint32_t i = 0; i <= quads; ++i) {
        for (float z : {0.0f, 1.0f}) {
            DscVertex v;
            v.position = {float(i), 0, z, 1};
            v.bones = {uint8_t(2 * i > quads ? 1 : 0), 0, 0, 0};
            mesh.vertices.push_back(v);
        }
    }
    DscPart part;
    for (uint32_t i = 0; i < quads; ++i) {
        const uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
        // Both wound so that their normals point up.
        mesh.triangles.push_back({{a, b, c}, 0});
        mesh.triangles.push_back({{b, d, c}, 0});
        part.triangles.push_back(2 * i);
        part.triangles.push_back(2 * i + 1);
    }
    mesh.parts.push_back(part);
    mesh.inverseBinds = {dscIdentity(), dscIdentity()};
    mesh.attributes = {1};
    mesh.jointNoTable[0] = 0;
    mesh.jointNoTable[1] = 1;
    return mesh;
}

std::vector<Named> validDscFiles() {
    std::vector<Named> files;
    files.push_back({"empty", dscFile(DscMesh{})});
    files.push_back({"strip", dscFile(dscStrip(4))});
    DscMesh parts = dscStrip(3);
    parts.parts.push_back({300, {5, 0}});  // an identifier past the active flags
    parts.parts.push_back({7, {}});
    files.push_back({"parts", dscFile(parts)});
    DscMesh blended = dscStrip(2);
    blended.vertices[1].bones = {0, 1, 200, 200};  // the unused influences name no entry
    blended.vertices[1].weights = {0.5f, 0.5f, 0, 0.25f};
    blended.vertices[2].bones = {1, 9, 9, 9};
    blended.vertices[2].weights = {1, 0, 0.5f, 0.5f};
    files.push_back({"blended", dscFile(blended)});
    return files;
}

std::vector<Named> brokenDscFiles() {
    std::vector<Named> files;
    const DscMesh base = dscStrip(2);
    auto variant = [&files, &base](const char* name, auto change) {
        DscMesh mesh = base;
        change(mesh);
        files.push_back({name, dscFile(mesh)});
    };
    variant("magic", [](DscMesh&) {});
    files.back().bytes[0] = 'x';
    variant("version", [](DscMesh& m) { m.version = kDscVersion + 1; });
    variant("vertex", [](DscMesh& m) { m.triangles[1].vertices[2] = uint16_t(m.vertices.size()); });
    variant("bone", [](DscMesh& m) { m.vertices[3].bones[0] = 2; });
    variant("second_bone", [](DscMesh& m) {
        m.vertices[0].bones[1] = 2;
        m.vertices[0].weights = {0.5f, 0.5f, 0, 0};
    });
    variant("joint_table", [](DscMesh& m) { m.jointNoTable[9] = 2; });
    variant("part_triangle", [](DscMesh& m) { m.parts[0].triangles.push_back(uint32_t(m.triangles.size())); });
    variant("attribute", [](DscMesh& m) { m.triangles[0].attribute = 1; });
    variant("truncated", [](DscMesh&) {});
    files.back().bytes.resize(files.back().bytes.size() - 3);  // inside the part's triangle list
    variant("vertex_count", [](DscMesh&) {});
    files.back().bytes[8] = 0xFF;  // a count past the data
    files.back().bytes[10] = 0xFF;
    return files;
}

}  // namespace nModelFixture
