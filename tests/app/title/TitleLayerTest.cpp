// The title layer: the parameter classes made by name, and the title area
// that waits for its archive.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/resource/ResourceTestClasses.h"
#include "app/title/ZelClasses.h"
#include "app/title/aTitle.h"
#include "core/property/KxPropertyList.h"

namespace {

template <class T>
struct Deleter {
    void operator()(T* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

TEST(ZelClassesTest, TheDivideOperationMadeByNameStartsAtOneOverOne) {
    KxDTI* record = KxObject::DTI.findByName("zel::interpolate::operation::divide");
    ASSERT_NE(record, nullptr);
    Owned<KxObject> divide(record->newInstance());
    ASSERT_NE(divide, nullptr);
    KxPropertyList list;
    divide->buildPropertyList(list);
    const std::pair<const char*, f32> values[] = {{"mStart", 1.0f}, {"mEnd", 1.0f}, {"mTimer", 0.0f}};
    for (const auto& [name, value] : values) {
        const KxProperty* property = list.find(KX_PROP_TYPE_F32, name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_FLOAT_EQ(property->getF32(), value) << name;
    }
}

using TitleLayerTest = ResourceManagerTest;

TEST_F(TitleLayerTest, AMissingTitleArchiveKeepsTheTitlePreparing) {
    Owned<aTitle> title(kxNew<aTitle>());
    for (u32 attempt = 0; attempt < 5; ++attempt) {
        EXPECT_FALSE(title->prepare()) << attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace
