/*
 * Builds cursor cells that each hold one type, and converts them for the typed getters. The
 * integer getters truncate reals and keep the low bits, and the real getters convert integers.
 * Null, String and Blob cells read as zero in every numeric conversion.
 */
#include "cellvalue.h"

#include <cmath>
#include <limits>
#include <utility>

#include "format.h"

namespace {

// A double truncated toward zero. NaN and values outside the 64-bit range
// have no integer; they give the smallest one, as the x86-64 conversion does.
int64_t truncateReal(double value) {
    const double limit = 9223372036854775808.0;  // 2^63
    // NaN fails both comparisons, so it takes this branch. -2^63 passes and converts exactly,
    // while 2^63 does not pass. Example: -3.9 gives -3, and 1e19 gives the smallest int64.
    if (!(value >= -limit && value < limit)) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

int64_t integerOf(const CellValue& cell) {
    switch (cell.type) {
        case CellType::Integer:
            return cell.integer;
        case CellType::Float:
            return truncateReal(cell.real);
        default:
            return 0;
    }
}

}  // namespace

CellValue CellValue::fromInteger(int64_t value) {
    CellValue cell;
    cell.type = CellType::Integer;
    cell.integer = value;
    return cell;
}

CellValue CellValue::fromFloat(double value) {
    CellValue cell;
    cell.type = CellType::Float;
    cell.real = value;
    return cell;
}

CellValue CellValue::fromString(std::string value) {
    CellValue cell;
    cell.type = CellType::String;
    cell.text = std::move(value);
    return cell;
}

// A Blob keeps its bytes in the same text member as a String, so only type tells them apart.
CellValue CellValue::fromBlob(std::string bytes) {
    CellValue cell;
    cell.type = CellType::Blob;
    cell.text = std::move(bytes);
    return cell;
}

bool cellToBool(const CellValue& cell) {
    switch (cell.type) {
        case CellType::Integer:
            return cell.integer != 0;
        case CellType::Float:
            return cell.real != 0.0;
        case CellType::String:
        case CellType::Blob:
            // Only an empty text and exactly "no" are false, so "0" and "false" are true.
            return !cell.text.empty() && cell.text != "no";
        default:
            return false;
    }
}

int16_t cellToShort(const CellValue& cell) {
    // Keeps the low 16 bits: 70000 (0x11170) gives 4464 (0x1170), and -1 stays -1.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(integerOf(cell)) & 0xFFFFu));
}

int32_t cellToInt(const CellValue& cell) {
    // Keeps the low 32 bits, so 2^32 + 5 gives 5.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(integerOf(cell)) & 0xFFFFFFFFu));
}

int64_t cellToLong(const CellValue& cell) {
    return integerOf(cell);
}

float cellToFloat(const CellValue& cell) {
    const double value = cellToDouble(cell);
    // Beyond float's range the conversion is undefined; infinity is what the
    // hardware gives.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        const float infinity = std::numeric_limits<float>::infinity();
        return value > 0 ? infinity : -infinity;
    }
    return static_cast<float>(value);
}

double cellToDouble(const CellValue& cell) {
    switch (cell.type) {
        case CellType::Integer:
            return static_cast<double>(cell.integer);
        case CellType::Float:
            return cell.real;
        default:
            return 0.0;
    }
}

std::string cellToString(const CellValue& cell) {
    switch (cell.type) {
        case CellType::Integer:
            return std::to_string(cell.integer);
        case CellType::Float:
            return qel::formatSI(4, cell.real);
        case CellType::String:
        case CellType::Blob:
            return cell.text;
        default:
            return std::string();
    }
}

bool cellIsNull(const CellValue& cell) {
    return cell.type == CellType::Null;
}
