#pragma once
// A resource manager in a scratch start folder that records the paths asked
// of it, and the table files the tests write there with the table writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"
#include "game/table/sAppTable.h"
#include "gui_text/GuiTextFixture.h"
#include "tools/table_writer/TableWriter.h"

class cPathRecordingResource : public sResource {
    KX_DECLARE_CLASS(cPathRecordingResource)

public:
    cResource* getResource(KxDTI* record, const char* path, u32 options) override {
        mPaths.emplace_back(path);
        return sResource::getResource(record, path, options);
    }
    std::vector<std::string> mPaths;
};

class TableSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        std::filesystem::create_directories(mDir.host("nativeDX11x64"));
        std::filesystem::create_directories(mDir.host("resource"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<cPathRecordingResource>();
        ASSERT_NE(mpManager, nullptr);
    }
    void TearDown() override {
        kxDelete(mpManager);
        mScope.reset();
    }

    // The host path of a file the manager reads as `folder`\<name>.prp.
    std::string fileOf(const std::string& folder, const std::string& name) const {
        return mDir.host("nativeDX11x64/" + folder + "/" + name + ".prp");
    }
    // Writes the table file of `tableClass` into `folder` (its name less the namespace).
    void writeTable(const std::string& folder, const std::string& tableClass,
                    const std::vector<nTableWriter::Row>& rows) {
        std::string error;
        const std::string name = tableClass.substr(tableClass.find("::") + 2);
        ASSERT_TRUE(nTableWriter::writeTableFile(fileOf(folder, name), tableClass, rows, error)) << error;
    }
    // Writes the message file `name` (a path below the data folder, less
    // ".gmd") of the GUI text fixture writer with `messages` in order.
    void writeMessages(const std::string& name, const std::vector<std::string>& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = name;
        set.messages = messages;
        const std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
        const std::string path = mDir.host("nativeDX11x64/" + name + ".gmd");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    cPathRecordingResource* mpManager = nullptr;
};

// A VX set whose members the tests fill one by one with the table writer's
// rows; the rest stay empty, as members whose files did not load.
class VXTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpSet = static_cast<nVX::sAppTable*>(nVX::sAppTable::DTI.newInstance());
        ASSERT_NE(mpSet, nullptr);
    }
    void TearDown() override { kxDelete(mpSet); }

    // `member` takes a table of its class holding `rows`.
    template <class Table>
    void fill(Table*& member, const std::vector<nTableWriter::Row>& rows) {
        std::string error;
        KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), rows, error);
        ASSERT_NE(table, nullptr) << error;
        ::sAppTable::destroy(member);
        member = static_cast<Table*>(table);
    }

    nVX::sAppTable* mpSet = nullptr;
};
