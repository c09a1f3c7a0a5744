// kx_shader_programs: the generator's program half.
//
//   kx_shader_programs DATA PROGRAMS SOURCES [--check VALIDATOR] [--caches]
//       loads the shader package of the data folder DATA (its
//       nativeDX11x64\custom_shaders\CustomShaderPackage) into a shader
//       system, builds every request of the list PROGRAMS from the GLSL
//       sources of the folder SOURCES (each checked first by VALIDATOR, a
//       glslangValidator, when given), and writes the root archive
//       "sa\DX11_64\root" holding the compiled package "sc\DX11_64\root";
//       with --caches also one cache file per program under
//       "sc\DX11_64\root\".
// Exits 1 with a message on any error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "archive/ArchiveFixture.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/fs/FileOps.h"
#include "render/shader/sShader2.h"
#include "shader_package/Manifest.h"
#include "shader_package/ProgramBuilder.h"

extern char** environ;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "kx_shader_programs: %s\n", message.c_str());
    return 1;
}

// Runs the validator over scratch files, each compiled on its own; with
// `quiet` it reports nothing, else its messages go to the build's output.
bool runValidator(const std::string& validator, const std::vector<std::string>& files, bool quiet) {
    std::vector<std::string> words = {validator};
    if (quiet) words.push_back("-s");
    words.insert(words.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, validator.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Checks every distinct source of the requests as it is compiled (its
// includes taken in, its names defined), written to a scratch file of the
// source's extension, from which the validator takes the stage. Starting
// the validator costs far more than a source, so one run checks a batch;
// a failed batch is checked file by file to name the source. Answers the
// source that does not compile, or an error; empty when all do.
std::string checkSources(const std::string& validator, const std::string& folder,
                         const std::vector<nShaderPackage::ProgramRequestLine>& requests) {
    constexpr size_t kCheckBatchSize = 128;
    std::string scratch = (std::filesystem::temp_directory_path() / "kx_shader_check_XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) return "no scratch folder for the validator";
    std::set<std::string> seen;
    std::vector<std::string> sources, files;
    std::string failed;
    for (const auto& request : requests) {
        for (const std::string& source : request.sources) {
            if (!failed.empty() || source.empty() || !seen.insert(source).second) continue;
            std::string text, error;
            const std::string file = nShaderPackage::sourceFile(source);
            const size_t dot = file.rfind('.');
            const std::string path = scratch + "/" + std::to_string(files.size()) + file.substr(dot == std::string::npos ? file.size() : dot);
            if (!nShaderPackage::readSource(folder, source, text, error)) failed = error;
            else if (!nShaderPackage::writeFile(path, text.data(), text.size())) failed = "cannot write " + path;
            sources.push_back(source);
            files.push_back(path);
        }
    }
    for (size_t first = 0; failed.empty() && first < files.size(); first += kCheckBatchSize) {
        const size_t end = std::min(files.size(), first + kCheckBatchSize);
        const std::vector<std::string> batch(files.begin() + first, files.begin() + end);
        if (runValidator(validator, batch, true)) continue;
        for (size_t i = first; failed.empty() && i < end; ++i) {
            if (!runValidator(validator, {files[i]}, true)) {
                runValidator(validator, {files[i]}, false);
                failed = sources[i] + " does not compile";
            }
        }
        if (failed.empty()) failed = "the validator fails";
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: DATA PROGRAMS SOURCES [--check VALIDATOR] [--caches]");
    const std::filesystem::path data = std::filesystem::absolute(argv[1]);
    const std::string programs = std::filesystem::absolute(argv[2]).string();
    const std::string sources = std::filesystem::absolute(argv[3]).string();
    std::string validator;
    bool caches = false;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--check" && i + 1 < argc) {
            validator = argv[++i];
        } else if (option == "--caches") {
            caches = true;
        } else {
            return fail("unknown option " + option);
        }
    }
    std::string text;
    std::string error;
    std::vector<nShaderPackage::ProgramRequestLine> requests;
    if (!nShaderPackage::readFile(programs, text)) return fail("cannot read " + programs);
    if (!nShaderPackage::parseProgramList(text, requests, error)) return fail(error);
    if (!validator.empty()) {
        const std::string failed = checkSources(validator, sources, requests);
        if (!failed.empty()) return fail(failed);
    }
    if (::chdir(data.c_str()) != 0) return fail("no data folder " + data.string());
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    sResource* manager = kxNew<sResource>();
    void* block = kxAllocatorOf(&sShader2::DTI)->allocTagged(sizeof(sShader2), 16, sShader2::DTI.getId());
    auto* shader = ::new (block) sShader2("custom_shaders\\CustomShaderPackage", false);
    nShaderPackage::BuiltPrograms built;
    const bool ok = nShaderPackage::buildPrograms(*shader, requests, sources, built, error);
    const std::string platform = shader->getPlatformName(-1);
    kxDelete(shader);
    kxDelete(manager);
    if (!ok) return fail(error);

    nArchiveFixture::Archive archive;
    nArchiveFixture::Entry entry;
    entry.path = "sc\\" + platform + "\\root";
    entry.className = "rShaderPackage";
    const std::vector<uint8_t> package = nShaderPackage::writeCompiledPackage(built.package);
    entry.data.assign(package.begin(), package.end());
    archive.entries.push_back(entry);
    const std::filesystem::path native = data / "nativeDX11x64";
    std::filesystem::create_directories(native / "sa" / platform);
    const std::string archivePath = (native / "sa" / platform / "root.arc").string();
    if (!nArchiveFixture::writeFile(archivePath, nArchiveFixture::build(archive))) return fail("cannot write " + archivePath);
    if (!caches) return 0;
    const std::filesystem::path folder = native / "sc" / platform / "root";
    std::filesystem::create_directories(folder);
    for (const nShaderPackage::CacheFile& cache : built.caches) {
        char name[32];
        std::snprintf(name, sizeof(name), "%08x%08x.sch", static_cast<uint32_t>(cache.request.key >> 32),
                      static_cast<uint32_t>(cache.request.key));
        const std::vector<uint8_t> image = nShaderPackage::writeCacheFile(cache);
        if (!nShaderPackage::writeFile((folder / name).string(), image.data(), image.size())) {
            return fail(std::string("cannot write ") + name);
        }
    }
    return 0;
}
