#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "stream/streams.h"

namespace qel {

// Appends the UTF-8 form of a code point (surrogates in the three-byte form);
// above 0x10FFFF fails a require check.
void appendUtf8(uint32_t codePoint, std::string& out);

// LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
bool isLineBreak(uint32_t codePoint);

// Decodes the bytes of an IStream (bytes, UTF-8, UTF-16 or UTF-32 in either
// byte order, with byte order mark detection) into lines of UTF-8.
class TextInputStream {
public:
    // The low 3 bits of the flags.
    enum Encoding { eBytes = 0, eUtf8 = 1, eUtf16BE = 2, eUtf16LE = 3, eUtf32BE = 4, eUtf32LE = 5 };
    enum Flags { eEncodingMask = 7, eNoBomDetection = 8, eKeepBom = 16 };
    // What a decoder does with bytes that form no valid unit; taken from the
    // flags (bits 64 and 128), eInvalidFail when neither is set.
    enum InvalidInputMode { eInvalidFail = 0, eInvalidEscape = 64, eInvalidSkip = 128 };
    static constexpr int c_invalidInputModeMask = eInvalidEscape | eInvalidSkip;
    static constexpr size_t c_tempReadBufferSize = 256;

    // `in` is not owned and must outlive the stream.
    TextInputStream(IStream* in, int flags);
    ~TextInputStream();

    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    // The next line without its break; false (and `line` empty) once the
    // input is exhausted.
    bool readLine(std::string& line);
    // Every remaining line, `separator` between each two.
    void readAll(std::string& out, const std::string& separator);

    // Decodes one unit; false when the input is exhausted.
    bool decodeInputToOutputBuffer();
    // Decodes until at least `n` code points are waiting or the input ends.
    bool decodeInputToOutputBuffer(size_t n);

    int encoding() const { return _encoding; }
    int invalidInputMode() const { return _invalidInputMode; }

private:
    enum UnitStatus { eNoUnit, eValidUnit, eInvalidUnit };

    void fillInputBuffer(size_t nCharsAtLeast);
    void inputBufferPopFront(size_t n);
    void detectBom();
    UnitStatus decodeUtf8(uint32_t& codePoint, size_t& length) const;
    UnitStatus decodeUtf16(bool bigEndian, uint32_t& codePoint, size_t& length) const;
    bool ditob_utf816();
    bool ditob_utf32(bool bigEndian);
    // Escapes or skips the first `n` held bytes as the invalid-input mode
    // says; false (nothing done) when the mode asks for a failure.
    bool recoverInvalidBytes(size_t n);
    std::string heldBytesText() const;

    IStream* _in;
    int _flags;
    int _encoding;
    std::deque<unsigned char> _inputBuffer;
    std::deque<uint32_t> _outputBuffer;
    unsigned char _tempReadBuffer[c_tempReadBufferSize];
    int _invalidInputMode;
};

// Writes lines of text followed by a line terminator to an OStream.
class TextOutputStream {
public:
    // `out` is not owned; `eol` must outlive the stream.
    explicit TextOutputStream(OStream* out, const char* eol = "\n");

    void writeLine(const char* s);
    void writeEol();

private:
    OStream* _out;
    const char* _eol;
    size_t _eolLength;
};

}  // namespace qel
