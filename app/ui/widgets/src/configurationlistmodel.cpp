/*
 * Adapts the cursor list model to the configuration list. Three roles read other columns than the
 * base table gives them. Checking a row goes to the service instead of being written, and a lone
 * row is disabled.
 */
#include "configurationlistmodel.h"

#include "benchmarkservice.h"

ConfigurationListModel::ConfigurationListModel(QObject* parent) : CursorListModel(parent) {}

void ConfigurationListModel::setService(BenchmarkService* newService) {
    service = newService;
}

QVariant ConfigurationListModel::data(const QModelIndex& index, int role) const {
    switch (role) {
        case ConfigurationRole:
            return true;
        case Qt::ToolTipRole:
            return columnData(index, "type");
        case MajorRole:
            return columnData(index, "error");
        default:
            return CursorListModel::data(index, role);
    }
}

bool ConfigurationListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check is accepted. An uncheck or any other role returns false and leaves the row as
    // the cursor shows it.
    if (!index.isValid() || role != Qt::CheckStateRole || value.toInt() != Qt::Checked) {
        return false;
    }
    // The "_id" of a configuration is its index in the service's list.
    service->selectConfiguration(data(index, IdRole).toInt());
    return true;
}

Qt::ItemFlags ConfigurationListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = CursorListModel::flags(index);
    if (rowCount() == 1) {
        result &= ~Qt::ItemIsEnabled;
    }
    return result;
}
