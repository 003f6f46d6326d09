#pragma once

#include <memory>

#include "cellcursor.h"
#include "chart.h"

// One chart of a stored result as a cursor: row 0 is the domain (the x
// values), each further row one sample series. Values travel as Blob cells
// of little-endian 8-byte doubles.
class ChartCursor : public CellCursor, public std::enable_shared_from_this<ChartCursor> {
public:
    // Set by the creator; the cursor owns itself until close.
    std::shared_ptr<ChartCursor> self;

    void close() override;
    int getColumnCount() override;
    const char* getColumnName(int column) override;
    int getCount() override;

    // Replaces the chart and reports a reset, whatever the series counts.
    void setChart(const tfw::Chart& newChart);

protected:
    CellValue cellAt(int column) const override;

private:
    tfw::Chart chart;
};

// The values as consecutive little-endian IEEE-754 doubles.
std::string packDoubles(const std::vector<double>& values);
