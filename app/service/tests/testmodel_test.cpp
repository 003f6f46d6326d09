/*
 * Tests TestModel over the embedded and hand-made test lists. It checks that each test becomes one
 * item per variant and that incompatibility reasons follow the selected configuration's APIs and
 * features. It checks the selection rules, under which a test requiring runalone excludes all
 * others, the storing of selections through the gateway, and the order of the run lists. Each test
 * gets the fixture's fresh database.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../../frameworks/systeminfo/tests/glprobesupport.h"
#include "support/testmodelsupport.h"
#include "testmodel.h"

namespace {

using glprobetest::LogCapture;
using servicetest::checkedIds;
using servicetest::cl;
using servicetest::es;
using servicetest::gl;
using servicetest::idsOf;
using servicetest::makeConfiguration;
using servicetest::storedSelections;
using servicetest::Strings;

// The item ids of testlist_4.0.json in list order, one per variant, 21 in all.
const Strings kAll40 = {"gl_4",
                        "gl_4_off",
                        "gl_nightgrid311_wqhd_off",
                        "gl_nightgrid31",
                        "gl_nightgrid31_off",
                        "gl_nightgrid",
                        "gl_nightgrid_off",
                        "gl_fernwood",
                        "gl_fernwood_off",
                        "gl_tess",
                        "gl_tess_off",
                        "gl_alu2",
                        "gl_alu2_off",
                        "gl_driver2",
                        "gl_driver2_off",
                        "gl_fill2",
                        "gl_fill2_off",
                        "gl_fernwood_qmatch",
                        "gl_fernwood_qmatch_highp",
                        "gl_nightgrid31_battery",
                        "gl_fernwood_battery"};
// The two items whose tests require runalone. A freshly loaded list leaves them unchecked and
// every other item checked.
const Strings kBatteryTests = {"gl_nightgrid31_battery", "gl_fernwood_battery"};

// One test object of a hand-made list.
std::string testJson(const std::string& name, const std::string& requirements = "[]",
                     const std::string& extra = "") {
    // Every hand-made test has one variant with an empty postfix, so its item id equals its name,
    // and it needs GL 3.0. extra is pasted after the results field and has to start with a comma.
    return R"({"test_name": ")" + name +
           R"(", "group_name": "g", "run_order": 0, "variant_postfixes": [""],
              "minimum_api": [{"type": "GL", "major": 3, "minor": 0}], "requirements": )" +
           requirements + R"(, "results": [{"result_postfix": "", "unit": "Frames"}])" + extra + "}";
}

// The list names no featured test.
std::string listJson(const Strings& tests) {
    std::string text = R"({"version": 1, "tests": [)";
    for (size_t i = 0; i < tests.size(); ++i) {
        text += (i > 0 ? "," : "") + tests[i];
    }
    return text + "]}";
}

// Removes the first occurrence of each id; callers pass only ids that the list holds.
Strings without(Strings list, const Strings& removed) {
    for (const std::string& id : removed) {
        list.erase(std::find(list.begin(), list.end(), id));
    }
    return list;
}

class TestModelTest : public servicetest::TestModelFixture {
protected:
    // findTest throws std::runtime_error for an unknown id, which fails the test.
    Strings reasons(const std::string& id) { return model.findTest(id).incompatibilities; }

    // Every item id with its reasons, for the items that have any.
    std::map<std::string, Strings> allReasons() {
        std::map<std::string, Strings> all;
        for (const TestItem& item : model.getTestItems()) {
            if (!item.incompatibilities.empty()) {
                all[item.id()] = item.incompatibilities;
            }
        }
        return all;
    }

    // A desktop GPU of today, with or without a battery.
    void addModernGpu(bool battery) {
        // GL 4.6 with ES 3.2 meets the API minimum of every test in the 4.0 list, so with the
        // battery feature no item keeps a reason.
        model.addConfiguration(
            makeConfiguration("GPU", {gl(4, 6), es(3, 2)}, battery ? Strings{"battery"} : Strings{}));
    }
};

TEST_F(TestModelTest, LoadingBuildsOneItemPerVariantAllUnavailableWithoutAConfiguration) {
    LogCapture log;
    load("testlist_4.0.json");
    // Loading a list before any configuration is added logs this notice once.
    EXPECT_EQ(1u, log.count("No configuration selected --> disable all tests!!!"));
    EXPECT_EQ(kAll40, idsOf(model.getTestItems()));
    EXPECT_EQ(without(kAll40, kBatteryTests), checkedIds(model));
    // While no configuration is selected, every item carries only ApiNotSupported and takes its
    // image directory from the fixture's config.
    for (const TestItem& item : model.getTestItems()) {
        EXPECT_EQ(Strings{"ApiNotSupported"}, item.incompatibilities) << item.id();
        EXPECT_EQ("img", item.imageDirectory);
    }
    EXPECT_EQ(1u, model.findTest("gl_4_off").variantIndex);
    // The 4.0 list names no featured test, so the first item id is used. The next test shows the
    // same fallback, and there an empty list gives an empty string.
    EXPECT_EQ("gl_4", model.getFeatured());
    // With every item incompatible, nothing is runnable.
    EXPECT_TRUE(model.allTestsRunList().empty());
    EXPECT_EQ("Test \"gl_4_offf\" not found.", [&] {
        try {
            model.findTest("gl_4_offf");
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    }());
}

TEST_F(TestModelTest, FeaturedIdAndTestsWithoutVariants) {
    model.loadTestList(R"({"featured": "gl_b", "tests": [)" + testJson("gl_a") + "," + testJson("gl_b") +
                       "]}");
    EXPECT_EQ("gl_b", model.getFeatured());

    std::string noVariants = testJson("gl_none");
    // An empty variants array produces no item at all, so gl_none is skipped and gl_a becomes the
    // first item and the featured fallback.
    noVariants.replace(noVariants.find(R"([""])"), 4, "[]");
    model.loadTestList(listJson({noVariants, testJson("gl_a")}));
    EXPECT_EQ(Strings{"gl_a"}, idsOf(model.getTestItems()));
    EXPECT_EQ("gl_a", model.getFeatured());

    model.loadTestList(listJson({}));
    EXPECT_TRUE(model.getTestItems().empty());
    EXPECT_EQ("", model.getFeatured());
}

TEST_F(TestModelTest, AFailedLoadKeepsWhatTheModelHeld) {
    load("testlist_2.0.json");
    const Strings before = idsOf(model.getTestItems());
    // The second test lacks group_name, so reading fails after a good first test. The whole load
    // is dropped, not just the bad test.
    EXPECT_THROW(model.loadTestList(listJson({testJson("gl_a"), R"({"test_name": "gl_b"})"})),
                 std::runtime_error);
    EXPECT_THROW(model.loadTestList("{"), std::runtime_error);
    EXPECT_EQ(before, idsOf(model.getTestItems()));
    EXPECT_EQ("gl_fernwood", model.getFeatured());
    // And the configuration still judges the kept tests.
    addModernGpu(true);
    // Adding a configuration re-evaluates the kept 2.0 items, and none of them is incompatible
    // with a modern GPU that has a battery.
    EXPECT_TRUE(allReasons().empty());
}

TEST_F(TestModelTest, BatteryTestsMissTheBatteryAndAreLeftOutOfTheRunLists) {
    load("testlist_4.0.json");
    addModernGpu(false);
    // The reason of the empty start stays beside the new one; the list shows the last.
    const std::map<std::string, Strings> expected = {
        {"gl_nightgrid31_battery", {"ApiNotSupported", "Missing_battery"}},
        {"gl_fernwood_battery", {"ApiNotSupported", "Missing_battery"}}};
    EXPECT_EQ(expected, allReasons());
    for (const char* id : {"gl_nightgrid31_battery", "gl_fernwood_battery"}) {
        // Selecting a run-alone test unchecks all others. Since the test is itself incompatible,
        // the selected run list ends up empty.
        model.setTestSelection(id, true);
        EXPECT_TRUE(model.selectedTestsRunList().empty()) << id;
    }
    const Strings all = idsOf(model.allTestsRunList());
    // Incompatible items are left out even of the list of all tests.
    EXPECT_EQ(std::find(all.begin(), all.end(), "gl_fernwood_battery"), all.end());
}

TEST_F(TestModelTest, OnlyTheFirstMissingFeatureIsReported) {
    // The requirements are sorted to a, b, runalone, and only the first missing one is recorded.
    // runalone is never reported missing: the battery tests have no reason under a configuration
    // with only the battery feature.
    model.loadTestList(
        listJson({testJson("gl_ab", R"(["runalone", "b", "a"])"), testJson("gl_c", R"(["c"])")}));
    model.addConfiguration(makeConfiguration("GPU", {gl(4, 6)}, {"c"}));
    EXPECT_EQ((Strings{"ApiNotSupported", "Missing_a"}), reasons("gl_ab"));
    // gl_c passes, and passing clears the ApiNotSupported it had from the start. The failing gl_ab
    // keeps that reason beside its new one.
    EXPECT_TRUE(reasons("gl_c").empty());
}

TEST_F(TestModelTest, ReasonsFollowTheSelectedConfiguration) {
    load("testlist_4.0.json");
    model.addConfiguration(makeConfiguration("Battery", {gl(4, 6)}, {"battery"}));
    model.addConfiguration(makeConfiguration("Modern", {gl(4, 6)}));
    model.addConfiguration(makeConfiguration("Old", {gl(2, 1), es(1, 1)}));
    // The first enabled configuration added becomes the current one, so Battery is selected and
    // every test fits.
    EXPECT_EQ("Battery", model.currentConfiguration().getName());
    EXPECT_TRUE(allReasons().empty());

    model.selectConfiguration(1);
    // Modern lacks the battery feature, so a battery test gains Missing_battery.
    EXPECT_EQ(Strings{"Missing_battery"}, reasons("gl_nightgrid31_battery"));
    model.selectConfiguration(2);
    // Old fails the API check, and its reason is appended after the one left by the previous
    // configuration instead of replacing it.
    EXPECT_EQ((Strings{"Missing_battery", "ApiNotSupported"}), reasons("gl_nightgrid31_battery"));
    EXPECT_EQ(Strings{"ApiNotSupported"}, reasons("gl_fernwood"));

    model.selectConfiguration(0);
    // Returning to a configuration that every test passes clears all reasons at once.
    EXPECT_TRUE(allReasons().empty());
    std::vector<bool> checked;
    for (const Configuration& c : model.getConfigurations()) {
        checked.push_back(c.isChecked());
    }
    // Only the selected configuration is checked.
    EXPECT_EQ((std::vector<bool>{true, false, false}), checked);

    // The API check comes first: a too old API hides a missing feature.
    model.selectConfiguration(2);
    EXPECT_EQ(Strings{"ApiNotSupported"}, reasons("gl_nightgrid31_battery"));
}

TEST_F(TestModelTest, ApiLevelsOfTheEmbeddedList) {
    load("testlist_4.0.json");
    // GL 4.1 with ES 3.0 is below the minimum of these six items and meets that of all the rest.
    model.addConfiguration(makeConfiguration("GL 4.1", {gl(4, 1), es(3, 0)}, {"battery"}));
    const Strings apiTooOld = {"gl_4",           "gl_4_off",           "gl_nightgrid311_wqhd_off",
                               "gl_nightgrid31", "gl_nightgrid31_off", "gl_nightgrid31_battery"};
    std::map<std::string, Strings> expected;
    for (const std::string& id : apiTooOld) {
        expected[id] = {"ApiNotSupported"};
    }
    EXPECT_EQ(expected, allReasons());

    // The ES entry alone is enough.
    model.addConfiguration(makeConfiguration("ES 3.1", {es(3, 1)}, {"battery"}));
    model.selectConfiguration(1);
    EXPECT_TRUE(allReasons().empty());
}

TEST_F(TestModelTest, RestrictionReasonsSurviveEveryConfigurationChange) {
    load("testlist_4.0.json");
    model.addIncompatibilityReason("gl_tess", "Restricted_driver");
    // Adding the same reason twice stores it once.
    model.addIncompatibilityReason("gl_tess", "Restricted_driver");
    EXPECT_EQ((Strings{"ApiNotSupported", "Restricted_driver"}), reasons("gl_tess"));
    addModernGpu(true);
    model.addConfiguration(makeConfiguration("Old", {gl(2, 1)}));
    // The modern GPU clears ApiNotSupported but not the added restriction. Old is added after it,
    // so Old is not selected.
    EXPECT_EQ(Strings{"Restricted_driver"}, reasons("gl_tess"));
    // Index 1 selects Old, -1 selects none, and 0 returns to the modern GPU; the restriction stays
    // through all of them.
    for (int index : {1, -1, 0}) {
        model.selectConfiguration(index);
    }
    EXPECT_EQ(Strings{"Restricted_driver"}, reasons("gl_tess"));
    EXPECT_EQ(1u, allReasons().size());
    // Restriction reasons can be added only to existing ids.
    EXPECT_THROW(model.addIncompatibilityReason("gl_nope", "x"), std::runtime_error);
}

TEST_F(TestModelTest, SelectingByAnUnknownNameSelectsNothing) {
    load("testlist_4.0.json");
    addModernGpu(true);
    LogCapture log;
    // An unknown name resolves to index -1, which clears the selection. The GPU is unchecked and
    // every item carries only ApiNotSupported.
    model.selectConfiguration("Missing GPU");
    EXPECT_EQ(1u, log.count("Selecting configuration: Missing GPU"));
    EXPECT_EQ(1u, log.count("Selecting configuration: -1"));
    EXPECT_FALSE(model.getConfigurations()[0].isChecked());
    for (const TestItem& item : model.getTestItems()) {
        EXPECT_EQ(Strings{"ApiNotSupported"}, item.incompatibilities) << item.id();
    }
    try {
        model.currentConfiguration();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("No configuration selected.", e.what());
    }
}

TEST_F(TestModelTest, AnIndexPastTheListIsRefusedWithAWarning) {
    load("testlist_4.0.json");
    addModernGpu(false);
    // Index 1 with a single configuration and index 7 are both past the end. Each logs one warning
    // and changes nothing.
    for (int index : {1, 7}) {
        LogCapture log;
        model.selectConfiguration(index);
        EXPECT_EQ(1u, log.count("[WARN ]: ")) << log.text();
        EXPECT_EQ(0u, log.count("Selecting configuration")) << log.text();
    }
    EXPECT_EQ("GPU", model.currentConfiguration().getName());
    EXPECT_TRUE(model.getConfigurations()[0].isChecked());
    // The Missing_battery reason from the still-selected GPU is unchanged.
    EXPECT_EQ("Missing_battery", reasons("gl_fernwood_battery").back());
    model.setTestSelection("gl_fernwood", false);
    // 21 items, less the two battery tests and the deselected gl_fernwood, leave 18.
    EXPECT_EQ(18u, model.selectedTestsRunList().size());
}

TEST_F(TestModelTest, TheFirstEnabledConfigurationIsSelected) {
    load("testlist_4.0.json");
    model.addConfiguration(makeConfiguration("Off", {gl(4, 6)}, {}, false));
    // A disabled configuration is listed but never selected, so with no other configuration there
    // is no current one.
    EXPECT_THROW(model.currentConfiguration(), std::runtime_error);
    model.addConfiguration(makeConfiguration("First", {gl(3, 3)}));
    model.addConfiguration(makeConfiguration("Second", {gl(4, 6)}));
    EXPECT_EQ("First", model.currentConfiguration().getName());
    ASSERT_EQ(3u, model.getConfigurations().size());
    for (size_t i = 0; i < 3; ++i) {
        // Ids follow the order of addition, the disabled configuration included.
        EXPECT_EQ(static_cast<int64_t>(i), model.getConfigurations()[i].getId());
    }
    // GL 3.3 alone does not meet gl_4's minimum.
    EXPECT_EQ(Strings{"ApiNotSupported"}, reasons("gl_4"));

    // An enabled one named like an earlier disabled one selects the earlier one.
    TestModel other(&gateway, &config);
    other.addConfiguration(makeConfiguration("GPU", {gl(2, 0)}, {}, false));
    other.addConfiguration(makeConfiguration("GPU", {gl(4, 6)}));
    EXPECT_EQ(0, other.currentConfiguration().getId());
}

TEST_F(TestModelTest, OpenClConfigurationsOnlyForComputeLists) {
    const Configuration openCl = makeConfiguration("CL device", {cl(1, 2), gl(4, 6)});
    const Configuration gpu = makeConfiguration("GPU", {gl(4, 6)});

    load("testlist_4.0.json");
    model.addConfiguration(openCl);
    // For a list whose tests have no compute minimum, a configuration offering CL is not added at
    // all. Below, a compute list likewise refuses a configuration without CL.
    EXPECT_TRUE(model.getConfigurations().empty());
    model.addConfiguration(gpu);
    EXPECT_EQ(1u, model.getConfigurations().size());

    TestModel compute(&gateway, &config);
    compute.loadTestList(listJson(
        {testJson("cl_a", "[]", R"(, "minimum_compute_api": [{"type": "CL", "major": 1, "minor": 2}])"),
         testJson("cl_b", "[]", R"(, "minimum_compute_api": [{"type": "CL", "major": 2, "minor": 0}])")}));
    compute.addConfiguration(gpu);
    EXPECT_TRUE(compute.getConfigurations().empty());
    compute.addConfiguration(openCl);
    ASSERT_EQ(1u, compute.getConfigurations().size());
    EXPECT_EQ("CL device", compute.currentConfiguration().getName());
    EXPECT_TRUE(compute.findTest("cl_a").incompatibilities.empty());
    // cl_b needs CL 2.0, above the device's 1.2.
    EXPECT_EQ(Strings{"ApiNotSupported"}, compute.findTest("cl_b").incompatibilities);
}

TEST_F(TestModelTest, ARunAloneTestRunsAloneBothWays) {
    load("testlist_4.0.json");
    addModernGpu(true);
    // Checking a run-alone test unchecks every other item, and the state of every item is written
    // to the gateway, one row per item id.
    model.setTestSelection("gl_fernwood_battery", true);
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, checkedIds(model));
    std::map<std::string, bool> stored = storedSelections(gateway);
    EXPECT_EQ(kAll40.size(), stored.size());
    for (const auto& pair : stored) {
        EXPECT_EQ(pair.first == "gl_fernwood_battery", pair.second) << pair.first;
    }
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, idsOf(model.selectedTestsRunList()));

    // Checking an ordinary test unchecks the run-alone one, and that test alone ends checked; the
    // earlier ordinary selection does not come back.
    model.setTestSelection("gl_fernwood", true);
    EXPECT_EQ(Strings{"gl_fernwood"}, checkedIds(model));
    stored = storedSelections(gateway);
    EXPECT_FALSE(stored["gl_fernwood_battery"]);
    EXPECT_TRUE(stored["gl_fernwood"]);
}

TEST_F(TestModelTest, DeselectingARunAloneTestLeavesTheOthers) {
    load("testlist_4.0.json");
    model.setTestSelection("gl_tess", false);
    model.setTestSelection("gl_nightgrid31_battery", false);
    // The stored rows are gl_tess and the two run-alone tests; the other items have no row.
    EXPECT_EQ(without(kAll40, {"gl_tess", "gl_nightgrid31_battery", "gl_fernwood_battery"}),
              checkedIds(model));
    const std::map<std::string, bool> stored = storedSelections(gateway);
    const std::map<std::string, bool> expected = {
        {"gl_tess", false}, {"gl_nightgrid31_battery", false}, {"gl_fernwood_battery", false}};
    EXPECT_EQ(expected, stored);
}

TEST_F(TestModelTest, AnUnknownIdRollsBackTheStoredSelections) {
    load("testlist_4.0.json");
    model.setTestSelection("gl_fernwood_battery", true);
    EXPECT_THROW(model.setTestSelection("gl_nope", true), std::runtime_error);
    // The stored rows keep the earlier run-alone selection and gain no row for the unknown id.
    EXPECT_TRUE(storedSelections(gateway)["gl_fernwood_battery"]);
    EXPECT_EQ(0u, storedSelections(gateway).count("gl_nope"));
    // In memory the first step has already run.
    EXPECT_TRUE(checkedIds(model).empty());
}

TEST_F(TestModelTest, ToggleAllSelectsAllOrNone) {
    load("testlist_4.0.json");
    addModernGpu(false);
    // Every ordinary item is checked: all go off.
    model.toggleAllTestSelection();
    EXPECT_TRUE(checkedIds(model).empty());
    std::map<std::string, bool> stored = storedSelections(gateway);
    EXPECT_EQ(kAll40.size(), stored.size());
    for (const auto& pair : stored) {
        EXPECT_FALSE(pair.second) << pair.first;
    }

    model.toggleAllTestSelection();
    // With every item unchecked, the toggle checks all ordinary items, and the run-alone items
    // stay off.
    EXPECT_EQ(without(kAll40, kBatteryTests), checkedIds(model));

    // A checked run-alone test goes off when all are selected.
    model.setTestSelection("gl_fernwood_battery", true);
    model.toggleAllTestSelection();
    EXPECT_EQ(without(kAll40, kBatteryTests), checkedIds(model));
    EXPECT_FALSE(storedSelections(gateway)["gl_fernwood_battery"]);

    // One unchecked item, though it cannot run here, selects all.
    model.addIncompatibilityReason("gl_tess", "Restricted");
    model.setTestSelection("gl_tess", false);
    model.toggleAllTestSelection();
    EXPECT_EQ(without(kAll40, kBatteryTests), checkedIds(model));
    EXPECT_TRUE(storedSelections(gateway)["gl_tess"]);
}

TEST_F(TestModelTest, GroupSelection) {
    load("testlist_4.0.json");
    addModernGpu(true);
    // Selecting the battery group leaves only gl_fernwood_battery checked, in memory and in the
    // stored rows alike.
    model.setGroupSelection("group_battery", true);
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, checkedIds(model));
    std::map<std::string, bool> stored = storedSelections(gateway);
    for (const auto& pair : stored) {
        EXPECT_EQ(pair.first == "gl_fernwood_battery", pair.second) << pair.first;
    }

    // Items of other groups are not touched: the battery test stays checked.
    model.setGroupSelection("group_special", true);
    EXPECT_EQ((Strings{"gl_fernwood_qmatch", "gl_fernwood_qmatch_highp", "gl_fernwood_battery"}),
              checkedIds(model));
    // Deselecting a group unchecks only that group's items.
    model.setGroupSelection("group_special", false);
    model.setGroupSelection("group_high_level", true);
    EXPECT_EQ((Strings{"gl_4", "gl_4_off", "gl_nightgrid311_wqhd_off", "gl_nightgrid31", "gl_nightgrid31_off",
                       "gl_nightgrid", "gl_nightgrid_off", "gl_fernwood", "gl_fernwood_off",
                       "gl_fernwood_battery"}),
              checkedIds(model));
    stored = storedSelections(gateway);
    EXPECT_FALSE(stored["gl_fernwood_qmatch"]);
    EXPECT_TRUE(stored["gl_nightgrid_off"]);
}

TEST_F(TestModelTest, RunListsFollowTheRunOrderThenTheListOrder) {
    load("testlist_4.0.json");
    addModernGpu(true);
    const Strings lowLevel = {"gl_tess",    "gl_tess_off",    "gl_alu2",  "gl_alu2_off",
                              "gl_driver2", "gl_driver2_off", "gl_fill2", "gl_fill2_off"};
    const Strings highLevel = {"gl_4",
                               "gl_4_off",
                               "gl_nightgrid311_wqhd_off",
                               "gl_nightgrid31",
                               "gl_nightgrid31_off",
                               "gl_nightgrid",
                               "gl_nightgrid_off",
                               "gl_fernwood",
                               "gl_fernwood_off"};
    const Strings special = {"gl_fernwood_qmatch", "gl_fernwood_qmatch_highp"};
    Strings all = lowLevel;
    all.insert(all.end(), highLevel.begin(), highLevel.end());
    all.insert(all.end(), special.begin(), special.end());
    // Low-level tests come first, then high-level, then special: the run lists order items by run
    // order and keep the list order among equal ones. The run-alone battery tests appear in
    // neither list, though they are compatible.
    EXPECT_EQ(all, idsOf(model.allTestsRunList()));
    EXPECT_EQ(all, idsOf(model.selectedTestsRunList()));

    model.setTestSelection("gl_tess", false);
    model.addIncompatibilityReason("gl_4", "Restricted");
    const Strings selected = idsOf(model.selectedTestsRunList());
    // The selected list drops both the unchecked item and the restricted one; the all-tests list
    // drops only the restricted one.
    EXPECT_EQ(without(all, {"gl_tess", "gl_4"}), selected);
    EXPECT_EQ(without(all, {"gl_4"}), idsOf(model.allTestsRunList()));

    // A list's own run orders, including one that was read from 2.9.
    TestModel custom(&gateway, &config);
    std::string late = testJson("gl_late");
    // 14 is the length of the run_order text being replaced.
    late.replace(late.find(R"("run_order": 0)"), 14, R"("run_order": 2.9)");
    std::string early = testJson("gl_early");
    early.replace(early.find(R"("run_order": 0)"), 14, R"("run_order": -0.5)");
    custom.loadTestList(listJson({late, testJson("gl_zero"), early}));
    custom.addConfiguration(makeConfiguration("GPU", {gl(4, 6)}));
    // 2.9 is read as 2 and -0.5 as 0, so gl_early ties with gl_zero and follows it in list order,
    // and gl_late comes last.
    EXPECT_EQ((Strings{"gl_zero", "gl_early", "gl_late"}), idsOf(custom.allTestsRunList()));
}

TEST_F(TestModelTest, ARestartKeepsARunAloneSelection) {
    load("testlist_4.0.json");
    addModernGpu(true);
    model.setTestSelection("gl_fernwood_battery", true);
    const auto before = gateway.getTestSelections();

    // Start-up order: list, stored selections, configurations.
    TestModel restarted(&gateway, &config);
    restarted.loadTestList(gateway.loadResource("testlist_4.0.json"));
    restarted.applyStoredSelections(gateway.getTestSelections());
    restarted.addConfiguration(makeConfiguration("GPU", {gl(4, 6)}, {"battery"}));
    // The configuration is added after the stored selections are applied, and the run-alone
    // selection survives its addition.
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, checkedIds(restarted));
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, idsOf(restarted.selectedTestsRunList()));
    // Restoring the selection writes no change to the stored rows.
    EXPECT_EQ(before, gateway.getTestSelections());
}

TEST_F(TestModelTest, StoredSelectionsAreBroughtUnderTheRunAloneRule) {
    load("testlist_4.0.json");
    // Unknown ids are skipped. The named items are unchecked, the run-alone items keep their
    // unchecked start, and items not named stay checked.
    model.applyStoredSelections({{"gl_4", false}, {"gl_unknown", true}, {"gl_tess_off", false}});
    EXPECT_EQ(without(kAll40, {"gl_4", "gl_tess_off", "gl_nightgrid31_battery", "gl_fernwood_battery"}),
              checkedIds(model));

    // A database written by hand or by an older program: two run-alone tests
    // and an ordinary one checked. The later run-alone test stays alone.
    model.applyStoredSelections(
        {{"gl_fernwood_battery", true}, {"gl_4", true}, {"gl_nightgrid31_battery", true}});
    EXPECT_EQ(Strings{"gl_fernwood_battery"}, checkedIds(model));
    // Applying stored selections writes nothing back to the gateway, which holds no rows in this
    // test.
    EXPECT_TRUE(gateway.getTestSelections().empty());
}

// The GL 3.0 list on a desktop GL 3.3 machine: the low-level tests that ask
// their engines for a 4.0 context are offered as runnable.
TEST_F(TestModelTest, AGl33MachineIsOfferedTheGl30List) {
    load("testlist_3.0.json");
    model.addConfiguration(makeConfiguration("GPU", {gl(3, 3)}));
    const std::map<std::string, Strings> expected = {
        {"gl_nightgrid", {"ApiNotSupported"}},
        {"gl_nightgrid_off", {"ApiNotSupported"}},
        {"gl_fernwood_battery", {"ApiNotSupported", "Missing_battery"}}};
    EXPECT_EQ(expected, allReasons());
    // The run list holds only the compatible ordinary items, and the incompatible battery test is
    // left out.
    EXPECT_EQ((Strings{"gl_alu2", "gl_alu2_off", "gl_driver2", "gl_driver2_off", "gl_fill2", "gl_fill2_off",
                       "gl_fernwood", "gl_fernwood_off", "gl_fernwood_qmatch", "gl_fernwood_qmatch_highp"}),
              idsOf(model.allTestsRunList()));
}

}  // namespace
