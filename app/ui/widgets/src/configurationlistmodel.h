#pragma once

#include "cursorlistmodel.h"

class BenchmarkService;

// The device configurations: checking a row asks the service to select that
// configuration; the new check marks come back with the refreshed cursor.
class ConfigurationListModel : public CursorListModel {
    Q_OBJECT
public:
    explicit ConfigurationListModel(QObject* parent = nullptr);

    // Set once, before any row can be checked; not owned.
    void setService(BenchmarkService* service);

    // Answers ConfigurationRole with true, Qt::ToolTipRole with the device
    // type and MajorRole with the comment (the reason it cannot be chosen),
    // the roles under which the item list reads them.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A single configuration cannot be changed, so its row is not enabled.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    BenchmarkService* service = nullptr;
};
