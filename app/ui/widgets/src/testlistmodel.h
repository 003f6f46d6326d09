#pragma once

#include <string>

#include "cursorlistmodel.h"

class BenchmarkService;

// The tests: a check box click becomes a selection request to the service,
// except that checking a test that must run alone is only reported, so that
// the page can ask the user first and then call selectTest. That report
// arrives from the event loop, after setData has returned.
class TestListModel : public CursorListModel {
    Q_OBJECT
public:
    explicit TestListModel(QObject* parent = nullptr);

    // Set once, before any row can be checked; not owned.
    void setService(BenchmarkService* service);
    void selectTest(const std::string& testId);

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void runAloneSelected(std::string testId);

private:
    BenchmarkService* service = nullptr;
};
