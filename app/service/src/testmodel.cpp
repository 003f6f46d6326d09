/*
 * Keeps the parsed tests, the accepted configurations and one TestItem per test variant, and
 * answers selection and result queries through the DataGateway. loadTestList replaces the tests
 * and rebuilds the items. The selected configuration sets each item's API and feature
 * incompatibilities. Selection changes are written to the gateway under a Savepoint and keep the
 * rule that a checked "runalone" test is the only checked one. Result queries build a row for each
 * test, result column and variant, and attach the stored result group found for it.
 */
#include "testmodel.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "datagateway.h"
#include "format.h"
#include "log.h"
#include "savepoint.h"
#include "testlist.h"

namespace {

// A test with this requirement must run on its own. It starts unchecked and is left out of the
// all-tests run list.
const char* const kRunAlone = "runalone";
const char* const kApiNotSupported = "ApiNotSupported";
// Prefixed to a missing feature's name to form the incompatibility reason. For example, a missing
// "tess" gives "Missing_tess".
const char* const kMissingPrefix = "Missing_";
// This device name stands for the device itself in a duel and needs no compare database.
const char* const kOwnDevice = "own";

void logInfo(const qel::format& message) {
    qel::log::write(qel::log::eInfo, message);
}

void logNoConfiguration() {
    qel::log::write(qel::log::eInfo, "No configuration selected --> disable all tests!!!");
}

// True when some offered definition satisfies some required one; an empty
// requirement is always met.
bool apiCompatible(const std::vector<tfw::ApiDefinition>& required,
                   const std::vector<tfw::ApiDefinition>& offered) {
    // An empty requirement passes even when nothing is offered.
    if (required.empty()) {
        return true;
    }
    for (const tfw::ApiDefinition& need : required) {
        for (const tfw::ApiDefinition& have : offered) {
            if (have.satisfies(need)) {
                return true;
            }
        }
    }
    return false;
}

bool compareRunOrder(const TestItem& a, const TestItem& b) {
    return a.run_order < b.run_order;
}

// The group stored for a test id: matched by the first result's result id,
// else by its test id. Groups without results never match.
const tfw::ResultGroup* findGroup(const std::vector<tfw::ResultGroup>& groups, const std::string& testId) {
    // The two passes let a result-id match in any group win over a test-id match in an earlier
    // group.
    for (const tfw::ResultGroup& group : groups) {
        if (!group.results.empty() && group.results.front().result_id == testId) {
            return &group;
        }
    }
    for (const tfw::ResultGroup& group : groups) {
        if (!group.results.empty() && group.results.front().test_id == testId) {
            return &group;
        }
    }
    return nullptr;
}

// When name is "own", the score is this device's primary score if its status is 1, and -1
// otherwise. For another device, the score is the primary score of the compare row whose result id
// is the test base plus the variant postfix, for example "manhattan" plus "_off" gives
// "manhattan_off", and -1 when no row matches.
double duelScore(const ResultItem& row, const std::string& name, const std::vector<CompareResult>& rows) {
    if (name == kOwnDevice) {
        return row.getStatus() == 1 ? row.getPrimaryScore() : -1.0;
    }
    const std::string key = row.getTestBase() + row.getVariantPostfix();
    for (const CompareResult& other : rows) {
        if (other.getResultId() == key) {
            return other.getPrimaryScore();
        }
    }
    return -1.0;
}

}  // namespace

TestModel::TestModel(DataGateway* gateway, ServiceConfig* config) : config(config), gateway(gateway) {}

void TestModel::loadTestList(const std::string& text) {
    // readTestList throws before any member changes, so a malformed text leaves the model as it
    // was.
    const TestList list = readTestList(text);
    tests = list.tests;
    rebuildItems();
    if (list.hasFeatured) {
        featured = list.featured;
    } else {
        // Without a featured name, the first item's id is used, or an empty text when there are no
        // items.
        featured = items.empty() ? std::string() : items.front().id();
    }
}

void TestModel::rebuildItems() {
    const bool noConfiguration = selectedConfiguration < 0;
    if (noConfiguration) {
        logNoConfiguration();
    }
    std::vector<TestItem> built;
    for (const TestInfo& test : tests) {
        // There is one item per variant postfix, so a test with no postfixes produces no item.
        for (size_t variant = 0; variant < test.variant_postfixes.size(); ++variant) {
            TestItem item;
            static_cast<TestInfo&>(item) = test;
            item.variantIndex = variant;
            item.checked = !item.hasRequirement(kRunAlone);
            item.imageDirectory = config->testImagePath;
            if (noConfiguration) {
                item.addIncompatibility(kApiNotSupported);
            } else {
                updateTestAvailability(item, configurations.at(selectedConfiguration));
            }
            built.push_back(item);
        }
    }
    // The items are swapped in only after every one is built, so a throw while building keeps the
    // old items.
    items.swap(built);
}

void TestModel::updateTestAvailability(TestItem& item, const Configuration& configuration) const {
    logInfo(qel::format("Updating test %s availability for config %s") % item.id() % configuration.getName());
    const std::vector<tfw::ApiDefinition> offered = configuration.getApiDefinitions();
    // The graphics and compute minimums are both checked against the same offered list. A failure
    // adds ApiNotSupported and returns without touching any feature reasons.
    if (!apiCompatible(item.minimum_api, offered) || !apiCompatible(item.minimum_compute_api, offered)) {
        qel::log::write(qel::log::eInfo, "Not compatible (different api level)!!!");
        item.addIncompatibility(kApiNotSupported);
        return;
    }
    // A test never waits for a "runalone" feature: every configuration offers it.
    std::vector<std::string> features = configuration.getFeatures();
    features.push_back(kRunAlone);
    std::sort(features.begin(), features.end());
    std::vector<std::string> missing;
    // Both ranges are sorted here. For example, requirements {"runalone","tess"} against features
    // {"runalone"} leave {"tess"}, and only the first missing feature is recorded, as
    // "Missing_tess".
    std::set_difference(item.requirements.begin(), item.requirements.end(), features.begin(), features.end(),
                        std::back_inserter(missing));
    if (!missing.empty()) {
        qel::log::write(qel::log::eInfo, "Not compatible (missing feature)!!!");
        item.addIncompatibility(kMissingPrefix + missing.front());
        return;
    }
    // Missing_ reasons left by an earlier configuration are cleared for every feature this
    // configuration offers.
    for (const std::string& feature : features) {
        item.removeIncompatibility(kMissingPrefix + feature);
    }
    qel::log::write(qel::log::eInfo, "Compatible");
    item.removeIncompatibility(kApiNotSupported);
}

void TestModel::addConfiguration(const Configuration& configuration) {
    // computeList is true when any test's minimum_compute_api names CL. A configuration is kept
    // only when its CL bit matches, so a compute list accepts only CL configurations and any other
    // list accepts only configurations without CL.
    bool computeList = false;
    for (const TestInfo& test : tests) {
        for (const tfw::ApiDefinition& api : test.minimum_compute_api) {
            computeList = computeList || api.type == tfw::ApiDefinition::CL;
        }
    }
    const bool offersOpenCL = (configuration.getApiTypes() & tfw::ApiDefinition::CL) != 0;
    if (computeList != offersOpenCL) {
        return;
    }
    configurations.push_back(configuration);
    // A configuration's id is its position in configurations.
    configurations.back().setId(static_cast<int64_t>(configurations.size() - 1));
    // The first enabled configuration is selected automatically, by name. With duplicate names,
    // selectConfiguration picks the first configuration that has that name.
    if (selectedConfiguration < 0 && configuration.isEnabled()) {
        selectConfiguration(configuration.getName());
    }
}

void TestModel::selectConfiguration(int index) {
    // The index comes from a row of the configurations list; one past the
    // list would make every later evaluation fail, so it changes nothing.
    if (index >= static_cast<int>(configurations.size())) {
        qel::log::write(qel::log::eWarn,
                        qel::format("Configuration %s does not exist, keeping configuration %s") % index %
                            selectedConfiguration);
        return;
    }
    logInfo(qel::format("Selecting configuration: %s") % index);
    selectedConfiguration = index;
    for (size_t i = 0; i < configurations.size(); ++i) {
        configurations[i].setChecked(static_cast<int>(i) == index);
    }
    for (TestItem& item : items) {
        // A negative index matches no configuration, so all of them are unchecked and every item
        // is marked ApiNotSupported.
        if (index < 0) {
            logNoConfiguration();
            item.addIncompatibility(kApiNotSupported);
        } else {
            updateTestAvailability(item, configurations[index]);
        }
    }
}

void TestModel::selectConfiguration(const std::string& name) {
    logInfo(qel::format("Selecting configuration: %s") % name);
    for (size_t i = 0; i < configurations.size(); ++i) {
        if (configurations[i].getName() == name) {
            selectConfiguration(static_cast<int>(i));
            return;
        }
    }
    // An unknown name deselects every configuration.
    selectConfiguration(-1);
}

Configuration TestModel::currentConfiguration() const {
    if (selectedConfiguration < 0) {
        throw std::runtime_error("No configuration selected.");
    }
    return configurations.at(selectedConfiguration);
}

size_t TestModel::indexOf(const std::string& id) const {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id() == id) {
            return i;
        }
    }
    // findTest, addIncompatibilityReason and setTestSelection all go through here, so an unknown
    // id throws from each of them.
    throw std::runtime_error("Test \"" + id + "\" not found.");
}

const TestItem& TestModel::findTest(const std::string& id) const {
    return items[indexOf(id)];
}

void TestModel::addIncompatibilityReason(const std::string& testId, const std::string& reason) {
    items[indexOf(testId)].addIncompatibility(reason);
}

// The flag is set on the item and written to the gateway in the same step. The callers group these
// writes under a Savepoint.
void TestModel::storeSelection(TestItem& item, bool selected) {
    item.checked = selected;
    gateway->setTestSelection(item.id(), selected);
}

// Each stored selection is applied to the first item with its id, and unknown ids are ignored.
// Nothing is written back to the gateway.
void TestModel::applyStoredSelections(const std::vector<std::pair<std::string, bool>>& selections) {
    for (const auto& selection : selections) {
        for (TestItem& item : items) {
            if (item.id() == selection.first) {
                item.checked = selection.second;
                break;
            }
        }
    }
    // Of several checked run-alone items the last one stays, as a group
    // selection would leave it.
    const auto alone = std::find_if(items.rbegin(), items.rend(), [](const TestItem& item) {
        return item.checked && item.hasRequirement(kRunAlone);
    });
    if (alone == items.rend()) {
        return;
    }
    for (TestItem& item : items) {
        item.checked = &item == &*alone;
    }
}

void TestModel::setTestSelection(const std::string& id, bool selected) {
    // All writes below share one Savepoint, which is released only after the last write.
    Savepoint savepoint(gateway->getDatabase());
    // Every run-alone item is cleared first, so choosing any test drops an earlier run-alone
    // choice.
    for (TestItem& item : items) {
        if (item.hasRequirement(kRunAlone)) {
            storeSelection(item, false);
        }
    }
    TestItem& chosen = items[indexOf(id)];
    // Choosing a run-alone test clears every item, so it ends up as the only checked one.
    if (selected && chosen.hasRequirement(kRunAlone)) {
        for (TestItem& item : items) {
            storeSelection(item, false);
        }
    }
    storeSelection(chosen, selected);
    savepoint.release();
}

void TestModel::toggleAllTestSelection() {
    Savepoint savepoint(gateway->getDatabase());
    const bool selectAll = std::any_of(items.begin(), items.end(), [](const TestItem& item) {
        return !item.checked && !item.hasRequirement(kRunAlone);
    });
    for (TestItem& item : items) {
        // If any non-run-alone item is unchecked, all of them are checked. Otherwise all items are
        // cleared. Run-alone items end up cleared in both cases.
        storeSelection(item, selectAll && !item.hasRequirement(kRunAlone));
    }
    savepoint.release();
}

void TestModel::setGroupSelection(const std::string& group, bool selected) {
    Savepoint savepoint(gateway->getDatabase());
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].group_name != group) {
            continue;
        }
        storeSelection(items[i], selected);
        if (selected && items[i].hasRequirement(kRunAlone)) {
            // This clears every other item, including group members stored earlier in this loop.
            // Later members of the group are checked again by the following iterations.
            setTestSelection(items[i].id(), true);
        }
    }
    savepoint.release();
}

std::vector<TestItem> TestModel::runList(bool selectedOnly) const {
    std::vector<TestItem> list;
    for (const TestItem& item : items) {
        // When selectedOnly is true, checked items are listed. Otherwise every item except the
        // run-alone ones is listed. In both cases, items with any incompatibility are left out.
        const bool wanted = selectedOnly ? item.checked : !item.hasRequirement(kRunAlone);
        if (item.incompatibilities.empty() && wanted) {
            list.push_back(item);
        }
    }
    // Stable: the onscreen variant runs before the offscreen one.
    std::stable_sort(list.begin(), list.end(), compareRunOrder);
    return list;
}

std::vector<TestItem> TestModel::allTestsRunList() const {
    return runList(false);
}

std::vector<TestItem> TestModel::selectedTestsRunList() const {
    return runList(true);
}

std::vector<Session> TestModel::getSessions() const {
    Session best;
    best.setId(-1);
    best.setFinished(true);
    // The first entry is a finished pseudo-session with id -1 that stands for the best results.
    // getResultsForSession maps -1 back to getBestResults.
    std::vector<Session> sessions{best};
    const std::vector<Session> stored = gateway->getSessions();
    sessions.insert(sessions.end(), stored.begin(), stored.end());
    return sessions;
}

std::vector<ResultItem> TestModel::resultRows(const std::vector<tfw::ResultGroup>& groups,
                                              bool keepMissing) const {
    std::vector<ResultItem> rows;
    // Rows follow test, result column and variant order. With keepMissing, rows without a stored
    // group are kept (the best results); session queries drop them.
    for (const TestInfo& test : tests) {
        for (size_t result = 0; result < test.results.size(); ++result) {
            for (size_t variant = 0; variant < test.variant_postfixes.size(); ++variant) {
                ResultItem row;
                static_cast<TestInfo&>(row) = test;
                row.setResultIndex(static_cast<int>(result));
                row.setVariantIndex(static_cast<int>(variant));
                row.imageDirectory = config->testImagePath;
                const tfw::ResultGroup* group = findGroup(groups, row.getTestId());
                if (group != nullptr) {
                    row.setResultGroup(*group);
                }
                if (group != nullptr || keepMissing) {
                    rows.push_back(row);
                }
            }
        }
    }
    return rows;
}

std::vector<ResultItem> TestModel::getBestResults() const {
    return resultRows(gateway->getBestResults(), true);
}

std::vector<ResultItem> TestModel::getResultsForSession(int64_t sessionId) const {
    if (sessionId == -1) {
        return getBestResults();
    }
    return resultRows(gateway->getResultsForSession(sessionId), false);
}

ResultItem TestModel::getBestResult(const std::string& title) const {
    for (const ResultItem& row : getBestResults()) {
        if (row.getTitle() == title) {
            return row;
        }
    }
    throw std::runtime_error("Best result \"" + title + "\" not found.");
}

std::vector<CompareResult> TestModel::getCompareResults(const std::string& title,
                                                        const std::string& nameFilter,
                                                        bool hideDesktop) const {
    const ResultItem best = getBestResult(title);
    std::vector<CompareResult> rows = gateway->getCompareResults(best, nameFilter, hideDesktop);
    for (CompareResult& row : rows) {
        row.setPrimaryUnit(best.getPrimaryUnit());
        row.setSecondaryUnit(best.getSecondaryUnit());
        // Each row's maximum is raised, if needed, so it is never below this device's best primary
        // score.
        if (row.getMaxScore() < best.getPrimaryScore()) {
            row.setMaxScore(best.getPrimaryScore());
        }
        const std::string& icon = row.getIcon();
        // Only the last path component is kept and placed under the synchronised image folder. For
        // example, "a/b/phone.png" becomes syncPath plus "/image/device/phone.png".
        const size_t slash = icon.rfind('/');
        row.setIcon(config->syncPath + "/image/device" +
                    (slash == std::string::npos ? icon : icon.substr(slash)));
    }
    return rows;
}

std::vector<DuelItem> TestModel::getDuelResults(const std::string& apiA, const std::string& nameA,
                                                const std::string& apiB, const std::string& nameB) const {
    const std::vector<ResultItem> best = getBestResults();
    // This device's side needs no compare database.
    const std::vector<CompareResult> rowsA =
        nameA == kOwnDevice ? std::vector<CompareResult>() : gateway->getDuelResults(apiA, nameA);
    const std::vector<CompareResult> rowsB =
        nameB == kOwnDevice ? std::vector<CompareResult>() : gateway->getDuelResults(apiB, nameB);
    std::vector<DuelItem> duel;
    for (const ResultItem& row : best) {
        // One duel item is made per best-result row, with -1 as the score for a side that has no
        // matching score.
        duel.emplace_back(row, duelScore(row, nameA, rowsA), duelScore(row, nameB, rowsB));
    }
    return duel;
}
