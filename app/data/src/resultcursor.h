#pragma once

#include <memory>

#include "cellcursor.h"
#include "resultgroup.h"

// One stored result group as the result-details page shows it: a row per
// result, the benchmark version and renderer rows, a row per flag and a row
// per chart. Reading never throws: a position outside the rows reads Null.
class ResultCursor : public CellCursor, public std::enable_shared_from_this<ResultCursor> {
public:
    // Set by the creator; the cursor owns itself until close.
    std::shared_ptr<ResultCursor> self;

    void close() override;
    int getColumnCount() override;
    const char* getColumnName(int column) override;
    int getCount() override;

    // Replaces the group and reports a reset, whatever the row counts.
    void setResultGroup(const tfw::ResultGroup& newGroup);

protected:
    CellValue cellAt(int column) const override;

private:
    tfw::ResultGroup group;
};
