#pragma once

#include <QAbstractListModel>
#include <QHash>

#include <memory>

#include "cursor.h"

// Takes ownership of a cursor the service returned: the pointer closes the
// cursor when its last owner lets go. Empty for a null cursor.
std::shared_ptr<Cursor> adoptCursor(Cursor* cursor);

// A Qt list model over one service cursor: each role of a fixed table reads
// the cursor column of its name, and the cursor's notifications become
// resets and data changes. A refresh that keeps the row count updates the
// rows in place; any other refresh rebuilds them. GUI thread only.
class CursorListModel : public QAbstractListModel, public CursorCallback {
    Q_OBJECT
public:
    // Roles beyond Qt's own; 263 and 264 name no column but mark device rows
    // and group header rows of the models built on this one.
    enum Role {
        IdRole = Qt::UserRole,
        IconRole = 257,
        GroupRole = 258,
        ValueRole = 259,
        MajorRole = 260,
        MinorRole = 261,
        AttributesJsonRole = 262,
        ConfigurationRole = 263,
        GroupHeaderRole = 264,
        RunaloneRole = 265,
        VariantOfRole = 266,
        PrimaryScoreRole = 267,
        PrimaryUnitRole = 268,
        SecondaryScoreRole = 269,
        SecondaryUnitRole = 270,
        ScoreARole = 271,
        ScoreBRole = 272,
        DataRole = 273,
        MetricRole = 274,
        UnitRole = 275,
        IncompatibilityTextRole = 276,
        ApiRole = 277,
    };

    explicit CursorListModel(QObject* parent = nullptr);
    ~CursorListModel() override;

    // The caller's shared pointer closes the cursor when its last owner,
    // possibly this model, lets go. An empty pointer leaves no rows.
    void setCursor(const std::shared_ptr<Cursor>& cursor);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column index to column name, not the role table.
    QHash<int, QByteArray> roleNames() const override;

    void cursorAboutToChange(int first, int last) override;
    void cursorChanged(int first, int last) override;
    void cursorAboutToReset() override;
    void cursorReset() override;

protected:
    // The cell of the named column in the index's row, converted by its type;
    // invalid when the row or the column does not exist.
    QVariant columnData(const QModelIndex& index, const char* columnName) const;

private:
    bool moveTo(const QModelIndex& index) const;
    int columnOf(const char* name) const;
    QVariant cellValue(int column) const;
    QString cellText(int column) const;

    std::shared_ptr<Cursor> cursor;
    QHash<int, int> roleMap;
};
