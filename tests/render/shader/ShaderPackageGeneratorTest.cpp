// The shader package generator: the name search, the identity solver, the
// checks of kept names and the manifest's statements.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/math/KxCrc32.h"
#include "shader_package/IdentitySolver.h"
#include "shader_package/Manifest.h"

namespace {

using namespace nShaderPackage;

TEST(ShaderPackageNames, HashesAreTheLowTwentyBitsOfTheUninvertedCrcAndSuffixesReachAnyHash) {
    EXPECT_EQ(kxCrc32("abc", 0xFFFFFFFFu), 0xCADBBE3Du);
    EXPECT_EQ(nameHash("abc"), 0xBBE3Du);
    EXPECT_EQ(identityOf("FOutputEncodeSRGB", 300), 0xDA50D12Cu);
    const struct {
        const char* base;
        uint32_t hash;
    } cases[] = {{"Param", 0x00000}, {"Param", 0xFFFFF}, {"TClearCopy", 0xA583B}, {"F", 0x12345}, {"abc", 0xBBE3D}};
    for (const auto& c : cases) {
        const std::string name = nameWithHash(c.base, c.hash);
        EXPECT_EQ(name.rfind(c.base, 0), 0u) << name;
        EXPECT_EQ(nameHash(name), c.hash) << name;
        EXPECT_LE(name.size(), std::string(c.base).size() + 5) << name;
    }
    EXPECT_EQ(nameWithHash("abc", 0xBBE3D), "abc");  // already right: no suffix
}

TEST(ShaderPackageSolver, BindingWordsCarryFixedHashesAcrossTheirComponent) {
    IdentitySolver solver;
    solver.add({Constraint::HASH, 1075, 0, 0x95184, "mip words"});
    solver.add({Constraint::BIND, 1075, 1076, 0x6AE9A, "0x6AE9A434"});
    solver.add({Constraint::BIND, 1077, 1076, 0x00001, "chain"});
    solver.add({Constraint::BIND, 20, 21, 0x0F0F0, "free pair"});
    std::string error;
    ASSERT_TRUE(solver.solve(error)) << error;
    const auto& h = solver.hashes();
    EXPECT_EQ(h.at(1075), 0x95184u);
    EXPECT_EQ(h.at(1076), 0xFFF1Eu);
    EXPECT_EQ(h.at(1077), 0xFFF1Fu);
    EXPECT_EQ(h.at(20) ^ h.at(21), 0x0F0F0u);  // a free component stays consistent
}

TEST(ShaderPackageSolver, ContradictionsNameBothValues) {
    const struct {
        std::vector<Constraint> constraints;
        std::vector<std::string> named;
    } cases[] = {
        {{{Constraint::HASH, 5, 0, 0x12345, "first"}, {Constraint::HASH, 5, 0, 0x54321, "second"}},
         {"first", "second", "0x12345", "0x54321"}},
        {{{Constraint::BIND, 1, 2, 0x00001, "a"}, {Constraint::BIND, 2, 3, 0x00002, "b"}, {Constraint::BIND, 3, 1, 0x00004, "c"}},
         {"c", "0x00004", "0x00003"}},
        {{{Constraint::HASH, 7, 0, 0x00010, "fixed seven"}, {Constraint::HASH, 8, 0, 0x00020, "fixed eight"},
          {Constraint::BIND, 7, 8, 0x00031, "bind"}},
         {"fixed seven", "fixed eight"}},
    };
    for (const auto& c : cases) {
        IdentitySolver solver;
        for (const Constraint& constraint : c.constraints) solver.add(constraint);
        std::string error;
        EXPECT_FALSE(solver.solve(error));
        for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error << " / " << part;
    }
}

TEST(ShaderPackageSolver, KeptNamesAreCheckedForTheirConstraintsAndForDuplicateHashes) {
    const std::vector<Constraint> constraints = {{Constraint::HASH, 300, 0, 0xDA50D, "the name"}};
    std::string error;
    EXPECT_TRUE(verifyNames({{300, "FOutputEncodeSRGB"}, {2, "abc"}}, constraints, error)) << error;
    EXPECT_FALSE(verifyNames({{300, "FOutputEncodeSrgb"}}, constraints, error));
    EXPECT_NE(error.find("0xDA50D"), std::string::npos) << error;
    const std::string twin = nameWithHash("Other", nameHash("abc"));
    EXPECT_FALSE(verifyNames({{9, twin}, {4, "abc"}}, {}, error));
    EXPECT_NE(error.find("\"abc\" (slot 4) and \"" + twin + "\" (slot 9)"), std::string::npos) << error;
}

TEST(ShaderPackageManifest, SolvedNamesBuildThePackageAndAChangedNameIsRefused) {
    const std::string text =
        "count 8\n"
        "object 1 function FOutputEncode name=FOutputEncodeSRGB\n"
        "object 2 cbuffer CB size=4 defaults=1,0x3F800000\n"
        "object 3 technique TDraw passes=3 state=0x12345 state2=0x777\n"
        "identity 0x4AF70003   # a full identity\n"
        "object 4 function FMip ref=\"FMip = FAlt\"\n"
        "object 5 function FAlt\n"
        "bind 4 0x6AE9A005\n"
        "range 1 7 parameter Param\n";
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(parseManifest(text, manifest, error)) << error;
    EXPECT_EQ(manifest.count, 8u);
    EXPECT_EQ(manifest.objects.size(), 7u);
    EXPECT_EQ(manifest.objects.at(6).object.kind, uint32_t{KIND_PARAMETER});
    EXPECT_EQ(manifest.objects.at(2).object.defaults, (std::vector<uint32_t>{0x3F800000, 0x3F800000}));
    EXPECT_EQ(manifest.objects.at(3).object.passes[1].stateWord, 0x12345u);
    EXPECT_EQ(manifest.objects.at(3).object.passes[2].stateWord, 0x777u);  // its own

    std::map<uint32_t, std::string> names;
    ASSERT_TRUE(solveNames(manifest, {}, names, error)) << error;
    EXPECT_EQ(names.at(1), "FOutputEncodeSRGB");
    EXPECT_EQ(nameHash(names.at(3)), 0x4AF70u);
    EXPECT_EQ(nameHash(names.at(4)) ^ nameHash(names.at(5)), 0x6AE9Au);
    std::map<uint32_t, std::string> again;
    ASSERT_TRUE(solveNames(manifest, names, again, error));
    EXPECT_EQ(again, names);  // kept names that fit stay

    Package package;
    ASSERT_TRUE(buildPackage(manifest, names, package, error)) << error;
    EXPECT_EQ(package.id, manifest.id);
    EXPECT_EQ(package.objects.size(), 7u);

    std::map<uint32_t, std::string> changed = names;
    changed[5] = "FAltered";
    EXPECT_FALSE(buildPackage(manifest, changed, package, error));
    EXPECT_NE(error.find("0x6AE9A"), std::string::npos) << error;
    changed.erase(5);
    EXPECT_FALSE(buildPackage(manifest, changed, package, error));
    EXPECT_NE(error.find("slot 5"), std::string::npos) << error;

    // Constant blocks smaller than the words the engine writes are refused.
    for (const auto& minimum : {std::pair<uint32_t, uint32_t>{2, 5}, {3, 1}, {7, 1}}) {
        Manifest sized = manifest;
        sized.minimumSizes = {minimum};
        EXPECT_FALSE(buildPackage(sized, names, package, error)) << minimum.first;
        EXPECT_NE(error.find("slot " + std::to_string(minimum.first) + " must be"), std::string::npos) << error;
    }
    manifest.minimumSizes = {{2, 4}};
    EXPECT_TRUE(buildPackage(manifest, names, package, error)) << error;
}

TEST(ShaderPackageManifest, BadStatementsNameTheirLine) {
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"count 4\nobject 1 shape X\n", "line 2"},
        {"count 4\nobject 1 cbuffer CB size=x\n", "line 2"},
        {"count 4\nobject 1 cbuffer A\nobject 1 cbuffer B\n", "given twice"},
        {"count 4\nobject 5 cbuffer A\n", "not below the count"},
        {"count 4\nidentity 0x12345002\n", "has no object"},
        {"object 1 cbuffer A\n", "no count"},
        {"count 4\nobject 1 blend B key=1,2,3,4,5\n", "line 2"},
        // A pass's own state word names a pass the technique has.
        {"count 4\nobject 1 technique T passes=2 state2=0x1\n", "line 2"},
        {"count 4\nobject 1 technique T passes=2 statex=0x1\n", "line 2"},
    };
    for (const auto& c : cases) {
        Manifest manifest;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, manifest, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
