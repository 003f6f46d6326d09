/*
 * Builds rows for the model tests: a test item with one empty variant postfix and optional
 * run-alone requirements or incompatibility, and a configuration set field by field; also defines
 * CellRow's shared column list.
 */
#include "testrows.h"

// Empty until a test fills it, so a CellRow cursor opened before then has no columns.
std::vector<std::string> CellRow::columns;

TestItem makeTestItem(const std::string& name, const std::string& group, bool checked, bool runalone,
                      const std::string& incompatibility) {
    TestItem item;
    item.test_name = name;
    item.group_name = group;
    item.variant_postfixes = {""};
    if (runalone) {
        item.requirements = {"battery", "runalone"};
    }
    item.checked = checked;
    if (!incompatibility.empty()) {
        item.addIncompatibility(incompatibility);
    }
    item.imageDirectory = "asset:/images";
    return item;
}

Configuration makeConfiguration(int64_t id, const std::string& name, const std::string& type, bool checked,
                                bool enabled, const std::string& error) {
    Configuration configuration;
    configuration.setId(id);
    configuration.setName(name);
    configuration.setType(type);
    configuration.setChecked(checked);
    configuration.setEnabled(enabled);
    configuration.setError(error);
    return configuration;
}
