/*
 * Checks the property key catalogue against itself and against the keys the writer actually
 * produces. The catalogue's size, its number of distinct texts and its first and last entries are
 * pinned. The fully filled fixture, written through PropertyWriter, must then contain each named
 * key, including per-item and OpenCL device keys built from relative components. Constants with
 * equal texts must land on one store entry.
 */
#include "propertykeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "propertywriter.h"
#include "systeminfofixture.h"

namespace {

TEST(PropertyKeys, CatalogueHoldsEveryGroupInOrder) {
    const std::vector<sysinf::PropertyKeyEntry>& catalogue = sysinf::propertyKeyCatalogue();
    std::set<std::string> texts;
    for (const sysinf::PropertyKeyEntry& entry : catalogue) {
        texts.insert(entry.text);
    }
    // 296 entries but only 271 distinct texts: 25 entries share their text with another entry.
    EXPECT_EQ(296u, catalogue.size());
    EXPECT_EQ(271u, texts.size());
    EXPECT_STREQ("is_corporate", catalogue.front().text);
    EXPECT_STREQ("is/removable", catalogue.back().text);
    EXPECT_STREQ("storage", catalogue.back().group);
}

// The writer builds its keys by its own rules; where the catalogue names the
// same value the texts must agree, or the server would read nothing there.
TEST(PropertyKeys, WriterKeysMatchTheCatalogue) {
    namespace keys = sysinf::keys;
    sysinf::Properties store;
    // The fixture fills every optional section, so each catalogued key below has a value to be
    // written under.
    sysinf::writeProperties(sysinf::testing::fullSystemInfo(), sysinf::PropertyWriter(store));
    for (const char* key : {keys::device::kName,
                            keys::device::kMajor,
                            keys::device::kMinor,
                            keys::os::kBuild,
                            keys::os::kName,
                            keys::os::kFingerprint,
                            keys::os::kMajor,
                            keys::os::kMinor,
                            keys::os::kArch,
                            keys::os::kShort,
                            keys::memory::kSize,
                            keys::memory::kMajor,
                            keys::memory::kMinor,
                            keys::display::kCount,
                            keys::cpu::kCount,
                            keys::gpu::kCount,
                            keys::storage::kCount,
                            keys::camera::kCount,
                            keys::gl::kGlExtensions,
                            keys::gl::kGlRenderer,
                            keys::gl::kGlVendor,
                            keys::gl::kGlVersion,
                            keys::gl::kGlNumCompressedTextureFormats,
                            keys::gl::kGlMaxTextureSize,
                            keys::gl::kGlMaxServerWaitTimeout,
                            keys::egl::kEglExtensions,
                            keys::egl::kEglVendor,
                            keys::egl::kEglVersion}) {
        EXPECT_TRUE(store.has(key)) << key;
    }
    // Item keys are relative components, so the element index path is put in front of them here.
    const std::string element = "display/0/";
    EXPECT_TRUE(store.has(element + keys::display::kItemResX));
    EXPECT_TRUE(store.has(element + keys::display::kItemDpiY));
    EXPECT_TRUE(store.has(std::string("camera/0/") + keys::camera::kItemHasFaceDetection));
    // Index 1 is the fixture's removable storage.
    EXPECT_TRUE(store.has(std::string("storage/1/") + keys::storage::kItemIsRemovable));
    // Builds "<root>/<platforms>/0/<devices>/0/" from the catalogue's own components, so a renamed
    // component fails here.
    const std::string device =
        std::string(keys::cl::kRoot) + "/" + keys::cl::kPlatforms + "/0/" + keys::cl::kDevices + "/0/";
    for (const char* component :
         {keys::cl::kDeviceMaxComputeUnits, keys::cl::kDeviceDriverVersion, keys::cl::kDeviceLocalMemType,
          keys::cl::kDeviceExtensions, keys::cl::kDeviceMaxWorkItemSizes, keys::cl::kDeviceOpenclCVersion}) {
        EXPECT_TRUE(store.has(device + component)) << component;
    }
    // Section roots are prefixes only.
    EXPECT_FALSE(store.has(keys::device::kRoot));
    EXPECT_FALSE(store.has(keys::gl::kRoot));
}

TEST(PropertyKeys, EqualTextsAddressOneEntry) {
    sysinf::Properties store;
    // config::kName, cl::kConfigName and gpu::kItemName share the text "name", so the second set
    // replaces the first, and any of the three reads it back.
    store.setString(sysinf::keys::config::kName, "a");
    store.setString(sysinf::keys::cl::kConfigName, "b");
    // This key's text keeps its space and parentheses; the JSON below shows them unescaped.
    store.setBool(sysinf::keys::features::kCameraRear, true);
    EXPECT_EQ("b", store.getString(sysinf::keys::gpu::kItemName, ""));
    EXPECT_EQ("{\"features/camera (rear)\":\"1\",\"name\":\"b\"}", store.toJson(true));
}

}  // namespace
