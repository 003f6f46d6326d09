/*
 * Builds the texts and numbers of one result row of a test variant from the test's data and the
 * stored result group, and maps them onto fifteen named columns through ColumnTraits. Names are
 * joined from the test name or base, the variant postfix chosen by variantIndex and the result
 * postfix chosen by resultIndex. resultIndex also chooses the group's result, so a missing result
 * gives zero scores, empty texts or the key "Results_NA". The major and minor columns turn a
 * result into a score line and an fps/configuration line, or into a status key or error text.
 */
#include "resultitem.h"

#include <iterator>
#include <locale>
#include <sstream>

namespace {

const char* const kColumns[] = {"_id",    "title",        "description", "major",          "minor",
                                "icon",   "testId",       "group",       "variantOf",      "variantName",
                                "status", "primaryScore", "primaryUnit", "secondaryScore", "secondaryUnit"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

// A number as a default output stream writes it (6 significant digits, %g
// style), always with a point as decimal separator.
std::string streamNumber(double value) {
    std::ostringstream out;
    // The classic locale keeps the point as the decimal separator whatever the global locale. For
    // example, 1234.5678 prints as "1234.57" and 1e7 as "1e+07".
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

void ResultItem::setVariantIndex(int index) {
    variantIndex = static_cast<size_t>(index);
}

void ResultItem::setResultIndex(int index) {
    resultIndex = static_cast<size_t>(index);
}

void ResultItem::setResultGroup(const tfw::ResultGroup& resultGroup) {
    group = resultGroup;
}

std::string ResultItem::getVariantPostfix() const {
    return postfixAt(variant_postfixes, variantIndex);
}

std::string ResultItem::getResultPostfix() const {
    const ResultInfo* info = resultInfo();
    return info != nullptr ? info->result_postfix : std::string();
}

std::string ResultItem::getTestId() const {
    return test_name + getVariantPostfix();
}

std::string ResultItem::getTitle() const {
    // With test name "t", variant postfix "_v" and result postfix "_r", the title is "t_v_r".
    // getTestId leaves out the result postfix, and getResultId starts from test_base instead.
    return test_name + getVariantPostfix() + getResultPostfix();
}

std::string ResultItem::getDescription() const {
    // The description key is the variant's test id followed by "_desc".
    return test_name + getVariantPostfix() + "_desc";
}

std::string ResultItem::getResultId() const {
    return test_base + getVariantPostfix() + getResultPostfix();
}

double ResultItem::getPrimaryScore() const {
    const tfw::Result* result = selectedResult();
    return result != nullptr ? result->score : 0.0;
}

std::string ResultItem::getPrimaryUnit() const {
    const ResultInfo* info = resultInfo();
    return info != nullptr ? info->unit : std::string();
}

double ResultItem::getSecondaryScore() const {
    const tfw::Result* result = selectedResult();
    return result != nullptr ? result->gfx_result.fps : 0.0;
}

int ResultItem::getStatus() const {
    const tfw::Result* result = selectedResult();
    // A row with no selected result reads status 0.
    if (result == nullptr) {
        return 0;
    }
    switch (result->status) {
        case tfw::Result::OK:
            return 1;
        case tfw::Result::CANCELLED:
            return 3;
        default:
            return 2;
    }
}

std::string ResultItem::getErrorString() const {
    const tfw::Result* result = selectedResult();
    // When there is no result at resultIndex, the error text is the dictionary key "Results_NA".
    return result != nullptr ? result->error_string : "Results_NA";
}

const char* resultStatusKey(const tfw::Result& result) {
    if (result.status == tfw::Result::OK) {
        return nullptr;
    }
    return result.status == tfw::Result::CANCELLED ? "STATUS_CANCELLED" : "STATUS_FAILED";
}

std::string ResultItem::getMajor() const {
    const tfw::Result* result = selectedResult();
    if (result == nullptr) {
        return "Results_NA";
    }
    // Every status other than OK shows its status key in place of the score line.
    if (const char* status = resultStatusKey(*result)) {
        return status;
    }
    // For example, score 1234.5678, unit "Frames" and at least one flag give "1234.57 Frames*".
    return streamNumber(result->score) + " " + getPrimaryUnit() + (hasFlags() ? "*" : "");
}

std::string ResultItem::getMinor() const {
    const tfw::Result* result = selectedResult();
    // Cancelled results have no minor line.
    if (result == nullptr || result->status == tfw::Result::CANCELLED) {
        return std::string();
    }
    if (result->status != tfw::Result::OK) {
        // A failed result shows its error text, except the placeholder key "Results_NA", which
        // gives an empty line.
        return result->error_string == "Results_NA" ? std::string() : result->error_string;
    }
    std::string text;
    const double fps = result->gfx_result.fps;
    // A negative fps leaves out the Fps part. For example, fps 59.94 with configuration "c" gives
    // "(59.94 Fps)\nc".
    if (fps >= 0) {
        text = "(" + streamNumber(fps) + " Fps)";
    }
    if (!group.configuration.empty()) {
        if (!text.empty()) {
            text += "\n";
        }
        text += group.configuration;
    }
    return text;
}

const tfw::Result* ResultItem::selectedResult() const {
    // A resultIndex past the group's results gives null, which each getter above turns into its
    // default.
    return resultIndex < group.results.size() ? &group.results[resultIndex] : nullptr;
}

const ResultInfo* ResultItem::resultInfo() const {
    return resultIndex < results.size() ? &results[resultIndex] : nullptr;
}

int ColumnTraits<ResultItem>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<ResultItem>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<ResultItem>::value(const ResultItem& row, int column) {
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.getRowId());
        case 1:
            return CellValue::fromString(row.getTitle());
        case 2:
            return CellValue::fromString(row.getDescription());
        case 3:
            return CellValue::fromString(row.getMajor());
        case 4:
            return CellValue::fromString(row.getMinor());
        case 5:
            // The icon is the image folder, the title and ".png", e.g. "img/t_v_r.png".
            return CellValue::fromString(row.imageDirectory + "/" + row.getTitle() + ".png");
        case 6:
            return CellValue::fromString(row.getTestId());
        case 7:
            return CellValue::fromString(row.group_name);
        case 8:
            // variantOf leaves out the variant postfix, so all variants of one result column share
            // it.
            return CellValue::fromString(row.test_name + row.getResultPostfix());
        case 9:
            return CellValue::fromString(row.getVariantPostfix());
        case 10:
            return CellValue::fromInteger(row.getStatus());
        case 11:
            return CellValue::fromFloat(row.getPrimaryScore());
        case 12:
            return CellValue::fromString(row.getPrimaryUnit());
        case 13:
            return CellValue::fromFloat(row.getSecondaryScore());
        case 14:
            return CellValue::fromString(row.getSecondaryUnit());
        default:
            return CellValue::null();
    }
}
