#pragma once

#include <vector>

#include "concatproxymodel.h"
#include "configuration.h"
#include "configurationlistmodel.h"
#include "cursorsource.h"
#include "groupproxymodel.h"
#include "recordingservice.h"
#include "testitem.h"
#include "testlistmodel.h"

// The models of the home page's test-selection list, joined as the page
// joins them, over real cursors: the configurations first, then the tests
// under their group headers. `model` is what the list shows; the cursor
// sources publish new rows, `service` notes the calls the models make.
struct SelectionModels {
    SelectionModels(std::vector<Configuration> configurationRows, std::vector<TestItem> testRows);

    RecordingService service;
    CursorSource<Configuration> configurations;
    CursorSource<TestItem> tests;
    ConfigurationListModel configurationModel;
    TestListModel testModel;
    GroupProxyModel groupModel;
    ConcatProxyModel model;
};
