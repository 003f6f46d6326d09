#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compareresult.h"
#include "configuration.h"
#include "duelitem.h"
#include "resultitem.h"
#include "serviceconfig.h"
#include "session.h"
#include "testinfo.h"
#include "testitem.h"

class DataGateway;

// What this machine can run: the tests of the loaded test list, one item per
// test variant, judged against the selected device configuration, with the
// user's selection (stored in the results database) and the rows behind the
// result, compare and duel lists. Used on the service worker thread only.
class TestModel {
public:
    // Neither pointer is owned; both must outlive the model.
    TestModel(DataGateway* gateway, ServiceConfig* config);

    // Replaces the tests and rebuilds the items; on a read error the model
    // keeps what it held and the exception reaches the caller.
    void loadTestList(const std::string& text);
    // Lists a configuration that fits the test list and selects the first
    // enabled one.
    void addConfiguration(const Configuration& configuration);
    // A negative index selects none; an index past the list is refused.
    void selectConfiguration(int index);
    void selectConfiguration(const std::string& name);
    Configuration currentConfiguration() const;

    const TestItem& findTest(const std::string& id) const;
    void addIncompatibilityReason(const std::string& testId, const std::string& reason);

    // Selections made at start-up from the stored pairs: applied as they
    // were stored, without writing them back, then brought under the
    // run-alone rule in memory. Ids the list lacks are skipped.
    void applyStoredSelections(const std::vector<std::pair<std::string, bool>>& selections);
    // A run-alone test is selected alone: selecting it clears every other
    // selection, and any later selection clears it.
    void setTestSelection(const std::string& id, bool selected);
    void toggleAllTestSelection();
    void setGroupSelection(const std::string& group, bool selected);

    // Runnable items in run order.
    std::vector<TestItem> allTestsRunList() const;
    std::vector<TestItem> selectedTestsRunList() const;

    std::vector<Session> getSessions() const;
    std::vector<ResultItem> getBestResults() const;
    std::vector<ResultItem> getResultsForSession(int64_t sessionId) const;
    ResultItem getBestResult(const std::string& title) const;
    std::vector<CompareResult> getCompareResults(const std::string& title, const std::string& nameFilter,
                                                 bool hideDesktop) const;
    std::vector<DuelItem> getDuelResults(const std::string& apiA, const std::string& nameA,
                                         const std::string& apiB, const std::string& nameB) const;

    const std::vector<Configuration>& getConfigurations() const { return configurations; }
    const std::vector<TestItem>& getTestItems() const { return items; }
    const std::string& getFeatured() const { return featured; }

private:
    size_t indexOf(const std::string& id) const;
    void rebuildItems();
    void updateTestAvailability(TestItem& item, const Configuration& configuration) const;
    void storeSelection(TestItem& item, bool selected);
    std::vector<TestItem> runList(bool selectedOnly) const;
    // One row per test, result column and variant; rows without a stored
    // group are kept only when `keepMissing` is set.
    std::vector<ResultItem> resultRows(const std::vector<tfw::ResultGroup>& groups, bool keepMissing) const;

    ServiceConfig* config;
    std::vector<Configuration> configurations;
    std::vector<TestInfo> tests;
    std::vector<TestItem> items;
    int selectedConfiguration = -1;
    std::string featured;
    DataGateway* gateway;
};
