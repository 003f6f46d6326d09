/*
 * Wires the models in the order they need: each list model gets the service before its cursor, the
 * group proxy watches the test model before that cursor resets, and configurations come ahead of
 * groups.
 */
#include "selectionmodels.h"

#include <utility>

SelectionModels::SelectionModels(std::vector<Configuration> configurationRows, std::vector<TestItem> testRows)
    : configurations(std::move(configurationRows)), tests(std::move(testRows)) {
    configurationModel.setService(&service);
    configurationModel.setCursor(configurations.open());
    testModel.setService(&service);
    // The group model builds its rows when its source resets.
    groupModel.setSourceModel(&testModel);
    testModel.setCursor(tests.open());
    model.addSourceModel(&configurationModel);
    model.addSourceModel(&groupModel);
}
