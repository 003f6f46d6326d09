#pragma once

#include <cstdint>
#include <string>

#include "cellvalue.h"
#include "columntraits.h"

// Another device's score for one test, read from the compare database. The
// service fills in the units and replaces the icon by a local path.
class CompareResult {
public:
    int64_t getId() const { return id; }
    void setId(int64_t value) { id = value; }
    const std::string& getVariant() const { return variant; }
    // "on" is stored as the empty text, so only off-screen results carry one.
    void setVariant(const std::string& value) { variant = value == "on" ? std::string() : value; }
    const std::string& getTestBase() const { return testBase; }
    void setTestBase(const std::string& value) { testBase = value; }
    const std::string& getSubType() const { return subType; }
    void setSubType(const std::string& value) { subType = value; }
    const std::string& getApi() const { return api; }
    void setApi(const std::string& value) { api = value; }
    const std::string& getTitle() const { return title; }
    void setTitle(const std::string& value) { title = value; }
    const std::string& getIcon() const { return icon; }
    void setIcon(const std::string& value) { icon = value; }
    const std::string& getPrimaryUnit() const { return primaryUnit; }
    void setPrimaryUnit(const std::string& value) { primaryUnit = value; }
    const std::string& getSecondaryUnit() const { return secondaryUnit; }
    void setSecondaryUnit(const std::string& value) { secondaryUnit = value; }
    double getMaxScore() const { return maxScore; }
    void setMaxScore(double value) { maxScore = value; }
    double getPrimaryScore() const { return primaryScore; }
    void setPrimaryScore(double value) { primaryScore = value; }
    double getSecondaryScore() const { return secondaryScore; }
    void setSecondaryScore(double value) { secondaryScore = value; }

    // api_base[_variant]
    std::string getTestId() const;
    // base[_variant][_subType]: what the service matches its own results by.
    std::string getResultId() const;
    // api_base[_variant][_subType]
    std::string getApiResultId() const;

private:
    int64_t id = -1;
    std::string variant;
    std::string testBase;
    std::string subType;
    std::string api;
    std::string title;
    std::string icon;
    std::string primaryUnit;
    std::string secondaryUnit;
    double maxScore = -1.0;
    double primaryScore = -1.0;
    double secondaryScore = -1.0;
};

template <>
struct ColumnTraits<CompareResult> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const CompareResult& row, int column);
};
