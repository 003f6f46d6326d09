/*
 * Shared helpers for the test-model tests. Short builders make API definitions and configurations,
 * and extractors reduce models and stored selections to plain id lists and maps for comparison. A
 * fixture wires a TestModel to a CommunityDataGateway opened on a fresh directory.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../../data/tests/databasetestsupport.h"
#include "apidefinition.h"
#include "communitydatagateway.h"
#include "configuration.h"
#include "datagateway.h"
#include "serviceconfig.h"
#include "testitem.h"
#include "testmodel.h"

namespace servicetest {

using Strings = std::vector<std::string>;

inline tfw::ApiDefinition gl(int major, int minor) {
    return tfw::ApiDefinition(tfw::ApiDefinition::GL, major, minor);
}

inline tfw::ApiDefinition es(int major, int minor) {
    return tfw::ApiDefinition(tfw::ApiDefinition::ES, major, minor);
}

inline tfw::ApiDefinition cl(int major, int minor) {
    return tfw::ApiDefinition(tfw::ApiDefinition::CL, major, minor);
}

// Every configuration built here has type "GPU" and is enabled unless told otherwise; features
// default to none.
inline Configuration makeConfiguration(const std::string& name, const std::vector<tfw::ApiDefinition>& apis,
                                       const Strings& features = {}, bool enabled = true) {
    Configuration configuration;
    configuration.setName(name);
    configuration.setType("GPU");
    configuration.setApiDefinitions(apis);
    configuration.setFeatures(features);
    configuration.setEnabled(enabled);
    return configuration;
}

template <typename Row>
Strings idsOf(const std::vector<Row>& rows) {
    Strings ids;
    for (const Row& row : rows) {
        ids.push_back(row.id());
    }
    return ids;
}

// Ids come in the model's item order, the order in which the expected lists are written.
inline Strings checkedIds(const TestModel& model) {
    Strings ids;
    for (const TestItem& item : model.getTestItems()) {
        if (item.checked) {
            ids.push_back(item.id());
        }
    }
    return ids;
}

// Copying into a std::map orders the rows by id, and a test that indexes it with [] reads false
// for an id that has no stored row.
inline std::map<std::string, bool> storedSelections(DataGateway& gateway) {
    std::map<std::string, bool> stored;
    for (const auto& pair : gateway.getTestSelections()) {
        stored[pair.first] = pair.second;
    }
    return stored;
}

// A model over a fresh encrypted results database in a directory of its own.
class TestModelFixture : public ::testing::Test {
protected:
    // Members are built in declaration order (dir, config, gateway, model), so the model receives
    // the addresses of an already built gateway and config, and the directory exists before the
    // database is opened in it.
    TestModelFixture() : gateway(dbtest::testKey()), model(&gateway, &config) {
        config.testImagePath = "img";
        config.syncPath = "/sync";
        gateway.open(dir.path());
    }

    void load(const std::string& file) { model.loadTestList(gateway.loadResource(file)); }

    dbtest::TempDir dir;
    ServiceConfig config;
    CommunityDataGateway gateway;
    TestModel model;
};

}  // namespace servicetest
