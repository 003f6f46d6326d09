#pragma once

#include <deque>
#include <string>

#include "substring.h"

namespace qel {

// Message builder: "%s" placeholders filled in order with the texts of the
// arguments appended through operator%. Usage:
//   (qel::format("opened %s, %s bytes") % path % size).str()
class format {
public:
    format() = default;
    explicit format(const char* fmt);
    explicit format(const std::string& fmt);
    ~format();

    format& operator%(const std::string& v);
    // A null pointer appends an empty text but still takes its place.
    format& operator%(const char* v);
    format& operator%(const unsigned char* v);
    format& operator%(const substring& v);
    format& operator%(char v);
    // The byte itself as one character.
    format& operator%(unsigned char v);
    format& operator%(short v);
    format& operator%(unsigned short v);
    format& operator%(int v);
    format& operator%(unsigned int v);
    format& operator%(long v);
    format& operator%(unsigned long v);
    format& operator%(long long v);
    format& operator%(unsigned long long v);

    std::string str() const;
    operator std::string() const { return str(); }

private:
    template <typename T>
    format& append(const T& v);

    std::string format_;
    std::deque<std::string> args_;
};

// value with `digits` significant digits and an SI prefix letter.
std::string formatSI(int digits, double value);

// seconds as "45s", "2:05s" or "1:02:03s".
std::string formatDuration(double seconds);

// printf of fixed signatures into a std::string of whatever length is needed;
// empty when printf reports an error.
std::string printfString(const char* format, double v);
std::string printfString(const char* format, int a, double v);
std::string printfString(const char* format, int a, int b, double v);

// An integer or a character with printf-like flags ("x", "X", "+", " ", "-",
// "0"; null for none) and a minimum width.
std::string formatValue(char value, const char* flags, int width);
std::string formatValue(unsigned char value, const char* flags, int width);
std::string formatValue(short value, const char* flags, int width);
std::string formatValue(unsigned short value, const char* flags, int width);
std::string formatValue(int value, const char* flags, int width);
std::string formatValue(unsigned int value, const char* flags, int width);
std::string formatValue(long value, const char* flags, int width);
std::string formatValue(unsigned long value, const char* flags, int width);
std::string formatValue(long long value, const char* flags, int width);
std::string formatValue(unsigned long long value, const char* flags, int width);

}  // namespace qel
