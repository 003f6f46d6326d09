#include "testlistmodel.h"

#include "benchmarkservice.h"

TestListModel::TestListModel(QObject* parent) : CursorListModel(parent) {}

void TestListModel::setService(BenchmarkService* newService) {
    service = newService;
}

void TestListModel::selectTest(const std::string& testId) {
    service->setTestSelection(testId.c_str(), true);
}

bool TestListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.model() == nullptr || role != Qt::CheckStateRole) {
        return false;
    }
    // A test row's title is its test id.
    const std::string testId = data(index, Qt::DisplayRole).toString().toStdString();
    const bool checked = value.toInt() == Qt::Checked;
    if (checked && data(index, RunaloneRole).toBool()) {
        // Queued: the check usually comes from a row's mouse handler, and the
        // question it leads to is a modal box whose event loop may reset the
        // list and delete that row while its handler still runs.
        QMetaObject::invokeMethod(
            this, [this, testId]() { emit runAloneSelected(testId); }, Qt::QueuedConnection);
        return false;
    }
    service->setTestSelection(testId.c_str(), checked);
    return true;
}
