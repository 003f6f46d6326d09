#pragma once

#include <cstdint>
#include <string>

// The kind of a cursor cell. The numbers are what `Cursor::getType` returns.
enum class CellType : int { Null = 0, Integer = 1, Float = 2, String = 3, Blob = 4 };

// One cell of a cursor. Only the member that matches `type` carries the
// value; flags are Integer cells holding 0 or 1.
struct CellValue {
    CellType type = CellType::Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    static CellValue null() { return CellValue(); }
    static CellValue fromInteger(int64_t value);
    static CellValue fromFloat(double value);
    static CellValue fromString(std::string value);
    static CellValue fromBlob(std::string bytes);
};

// The conversions every cursor applies when a cell is read through a typed
// getter. A text is never parsed as a number.
bool cellToBool(const CellValue& cell);
int16_t cellToShort(const CellValue& cell);
int32_t cellToInt(const CellValue& cell);
int64_t cellToLong(const CellValue& cell);
float cellToFloat(const CellValue& cell);
double cellToDouble(const CellValue& cell);
// Integers as decimal digits, reals with 4 significant digits and an SI
// prefix, String and Blob bytes unchanged, anything else empty.
std::string cellToString(const CellValue& cell);
bool cellIsNull(const CellValue& cell);
