/*
 * Checks how a Configuration turns its fields into cursor rows and derived values. A default and a
 * filled Configuration are read back through a ListCursor built by makeCursor. The icon path is
 * derived from the type, feature lists come back sorted, and API definitions yield both an
 * API-type number and an unchanged copy of the list. Each test builds fresh Configuration objects,
 * so the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration.h"
#include "cursortestsupport.h"

using datatest::expectColumns;
using datatest::integer;
using datatest::makeCursor;
using datatest::text;

namespace {

// Row 0 is a default-constructed Configuration, so its values show the defaults: id -1, empty
// texts, enabled and unchecked.
TEST(ConfigurationTest, ColumnsOfDefaultAndFilledRows) {
    Configuration gpu;
    gpu.setName("GeForce GTX");
    gpu.setType("GPU");
    gpu.setError("STATUS_OCL10");
    gpu.setId(3);
    gpu.setEnabled(false);
    gpu.setChecked(true);
    auto cursor = makeCursor(std::vector<Configuration>{Configuration(), gpu});
    cursor->moveToPosition(0);
    // The column order and cell types are fixed. expectColumns also checks that reading one index
    // past the last column gives an empty name and Null.
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"icon", CellType::String},
                            {"type", CellType::String},
                            {"error", CellType::String},
                            {"isEnabled", CellType::Integer},
                            {"isChecked", CellType::Integer}});
    EXPECT_EQ(integer(*cursor, "_id"), -1);
    EXPECT_EQ(text(*cursor, "title"), "");
    EXPECT_EQ(text(*cursor, "type"), "");
    EXPECT_EQ(text(*cursor, "error"), "");
    // With an empty type the icon is just the prefix; row 1's type "GPU" gives
    // "asset:/config_gpu".
    EXPECT_EQ(text(*cursor, "icon"), "asset:/config_");
    EXPECT_EQ(integer(*cursor, "isEnabled"), 1);
    EXPECT_EQ(integer(*cursor, "isChecked"), 0);

    cursor->moveToPosition(1);
    EXPECT_EQ(integer(*cursor, "_id"), 3);
    EXPECT_EQ(text(*cursor, "title"), "GeForce GTX");
    EXPECT_EQ(text(*cursor, "type"), "GPU");
    EXPECT_EQ(text(*cursor, "error"), "STATUS_OCL10");
    EXPECT_EQ(text(*cursor, "icon"), "asset:/config_gpu");
    EXPECT_EQ(integer(*cursor, "isEnabled"), 0);
    EXPECT_EQ(integer(*cursor, "isChecked"), 1);
    cursor->close();
}

// Only ASCII capitals are lowered. "CPU-iGPU" keeps its hyphen and becomes "cpu-igpu". In the
// third case the two non-ASCII bytes pass through unchanged while Z becomes z.
TEST(ConfigurationTest, IconLowersAsciiCapitalsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"CPU-iGPU", "asset:/config_cpu-igpu"},
        {"mGPU", "asset:/config_mgpu"},
        {"\xC3\x84Z", "asset:/config_\xC3\x84z"},
    };
    for (const auto& c : cases) {
        Configuration configuration;
        configuration.setType(c.first);
        EXPECT_EQ(configuration.getIcon(), c.second);
    }
}

TEST(ConfigurationTest, FeaturesAreSortedAndCopied) {
    Configuration configuration;
    configuration.setFeatures({"single_context", "battery", "battery"});
    std::vector<std::string> features = configuration.getFeatures();
    EXPECT_EQ(features, (std::vector<std::string>{"battery", "battery", "single_context"}));
    // Clearing the returned vector leaves the stored three in place, so getFeatures hands back a
    // copy; the duplicate "battery" is kept, not merged.
    features.clear();
    EXPECT_EQ(configuration.getFeatures().size(), 3u);
}

TEST(ConfigurationTest, ApiTypesAndDefinitions) {
    using tfw::ApiDefinition;
    struct Case {
        std::vector<ApiDefinition> apis;
        int types;
    };
    // An empty list gives 0. The last case holds two CUDA entries and still keeps all three
    // definitions, as the size check below shows.
    const Case cases[] = {
        {{}, 0},
        {{ApiDefinition(ApiDefinition::GL, 4, 5), ApiDefinition(ApiDefinition::ES, 3, 2)}, 3},
        {{ApiDefinition(ApiDefinition::GL, 4, 5), ApiDefinition(ApiDefinition::CL, 1, 2)}, 17},
        {{ApiDefinition(ApiDefinition::CUDA, 1, 0), ApiDefinition(ApiDefinition::VULKAN, 1, 0),
          ApiDefinition(ApiDefinition::CUDA, 2, 0)},
         192},
    };
    for (const Case& c : cases) {
        Configuration configuration;
        configuration.setApiDefinitions(c.apis);
        EXPECT_EQ(configuration.getApiTypes(), c.types);
        EXPECT_EQ(configuration.getApiDefinitions().size(), c.apis.size());
    }

    Configuration configuration;
    configuration.setApiDefinitions(
        {ApiDefinition(ApiDefinition::ES, 2, 0), ApiDefinition(ApiDefinition::GL, 3, 0)});
    // Changing copy[0] must not reach the stored definitions, which also keep the order they were
    // set in.
    std::vector<ApiDefinition> copy = configuration.getApiDefinitions();
    EXPECT_EQ(copy[0].type, ApiDefinition::ES) << "kept in the given order";
    copy[0].major = 9;
    EXPECT_EQ(configuration.getApiDefinitions()[0].major, 2);
}

}  // namespace
