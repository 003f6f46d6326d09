/*
 * Decodes bytes from an IStream into Unicode code points and hands them out as UTF-8 lines; it
 * also writes lines with a fixed end-of-line to an OStream. Input moves through two queues.
 * fillInputBuffer tops up the raw byte queue from the stream, a decoder chosen by the encoding
 * turns the front bytes into code points on the output queue, and readLine takes code points from
 * there. A byte order mark at the start of the stream can override the encoding given in the
 * flags. Bytes that do not decode are escaped, skipped or failed according to the invalid-input
 * mode.
 */
#include "stream/textstream.h"

#include <algorithm>
#include <cstring>

#include "format.h"
#include "require.h"

namespace qel {

namespace {

struct ByteOrderMark {
    unsigned char bytes[4];
    size_t length;
    int encoding;
};

// Tested in this order, so that FF FE 00 00 is UTF-32 and not UTF-16 followed
// by a zero character.
const ByteOrderMark c_byteOrderMarks[] = {
    {{0xFF, 0xFE, 0x00, 0x00}, 4, TextInputStream::eUtf32LE},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, TextInputStream::eUtf32BE},
    {{0xEF, 0xBB, 0xBF, 0x00}, 3, TextInputStream::eUtf8},
    {{0xFF, 0xFE, 0x00, 0x00}, 2, TextInputStream::eUtf16LE},
    {{0xFE, 0xFF, 0x00, 0x00}, 2, TextInputStream::eUtf16BE},
};

const uint32_t c_maxCodePoint = 0x10FFFF;
const uint32_t c_escapeBase = 0xDC00;

}  // namespace

// Encodes by range. For example, 0xE9 is above 0x7F and not above 0x7FF, so it becomes
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(uint32_t codePoint, std::string& out) {
    const uint32_t cp = codePoint;
    if (cp <= 0x7F) {
        out += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= c_maxCodePoint) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        QEL_REQUIRE_MSG(false, format("Invalid Unicode character: %s") % codePoint);
    }
}

// LF, VT, FF and CR (10 to 13), the next-line character 0x85, and the Unicode line and paragraph
// separators each end a line.
bool isLineBreak(uint32_t codePoint) {
    switch (codePoint) {
        case 10:
        case 11:
        case 12:
        case 13:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

TextInputStream::TextInputStream(IStream* in, int flags)
    : _in(in),
      _flags(flags),
      _encoding(flags & eEncodingMask),
      _tempReadBuffer(),
      _invalidInputMode(flags & c_invalidInputModeMask) {
    // Detection reads up to four bytes from the stream here, at construction, and may replace the
    // encoding taken from the flags.
    if (!(_flags & eNoBomDetection)) {
        detectBom();
    }
}

TextInputStream::~TextInputStream() {}

bool TextInputStream::readLine(std::string& line) {
    line.clear();
    bool added = false;
    for (;;) {
        // One code point of look-ahead, so that a CR can see a following LF.
        bool more = true;
        while (more && _outputBuffer.size() <= 1) {
            more = decodeInputToOutputBuffer();
        }
        // An empty queue means the input is done. "a\nb" gives "a", then "b" (true), then false.
        // "a\n" gives "a" and then false, so a final break adds no empty line.
        if (_outputBuffer.empty()) {
            return added;
        }
        const uint32_t cp = _outputBuffer.front();
        _outputBuffer.pop_front();
        if (isLineBreak(cp)) {
            if (cp == 13 && !_outputBuffer.empty() && _outputBuffer.front() == 10) {
                _outputBuffer.pop_front();
            }
            return true;
        }
        appendUtf8(cp, line);
        added = true;
    }
}

void TextInputStream::readAll(std::string& out, const std::string& separator) {
    out.clear();
    std::string line;
    bool first = true;
    while (readLine(line)) {
        if (!first) {
            out += separator;
        }
        out += line;
        first = false;
    }
}

bool TextInputStream::decodeInputToOutputBuffer() {
    switch (_encoding) {
        case eBytes:
            // eBytes takes each byte value as its own code point, so a byte 0xE9 later comes out
            // as the two UTF-8 bytes for U+00E9.
            fillInputBuffer(1);
            if (_inputBuffer.empty()) {
                return false;
            }
            _outputBuffer.push_back(_inputBuffer.front());
            _inputBuffer.pop_front();
            return true;
        case eUtf8:
        case eUtf16BE:
        case eUtf16LE:
            return ditob_utf816();
        case eUtf32BE:
            return ditob_utf32(true);
        case eUtf32LE:
            return ditob_utf32(false);
        default:
            QEL_REQUIRE(false);
            return false;
    }
}

bool TextInputStream::decodeInputToOutputBuffer(size_t n) {
    bool result = true;
    while (_outputBuffer.size() < n && result) {
        result = decodeInputToOutputBuffer();
    }
    return result;
}

void TextInputStream::fillInputBuffer(size_t nCharsAtLeast) {
    QEL_REQUIRE(nCharsAtLeast <= c_tempReadBufferSize);
    if (_inputBuffer.size() >= nCharsAtLeast) {
        return;
    }
    size_t count = 0;
    // Reading with a count lets a short read at the end of input through. The require check above
    // keeps the request within _tempReadBuffer.
    _in->read(_tempReadBuffer, nCharsAtLeast - _inputBuffer.size(), &count);
    _inputBuffer.insert(_inputBuffer.end(), _tempReadBuffer, _tempReadBuffer + count);
}

void TextInputStream::inputBufferPopFront(size_t n) {
    QEL_REQUIRE(_inputBuffer.size() >= n);
    _inputBuffer.erase(_inputBuffer.begin(), _inputBuffer.begin() + static_cast<std::ptrdiff_t>(n));
}

void TextInputStream::detectBom() {
    // Four bytes cover the longest mark. A stream shorter than a mark cannot match it and keeps
    // the encoding from the flags.
    fillInputBuffer(4);
    for (const ByteOrderMark& mark : c_byteOrderMarks) {
        if (_inputBuffer.size() >= mark.length &&
            std::equal(mark.bytes, mark.bytes + mark.length, _inputBuffer.begin())) {
            _encoding = mark.encoding;
            if (!(_flags & eKeepBom)) {
                inputBufferPopFront(mark.length);
            }
            return;
        }
    }
}

TextInputStream::UnitStatus TextInputStream::decodeUtf8(uint32_t& codePoint, size_t& length) const {
    if (_inputBuffer.empty()) {
        return eNoUnit;
    }
    const unsigned char first = _inputBuffer[0];
    if (first < 0x80) {
        codePoint = first;
        length = 1;
        return eValidUnit;
    }
    size_t n = 0;
    // Counts the leading one bits. n == 1 is a continuation byte with no lead, and more than four
    // is no lead at all. For 0xE2, n is 3 and the lead keeps 0xE2 & 0x0F = 0x02; each continuation
    // byte then adds six bits.
    while (n < 8 && (first & (0x80 >> n))) {
        ++n;
    }
    if (n == 1 || n > 4) {
        return eInvalidUnit;
    }
    uint32_t cp = first & (0xFF >> (n + 1));
    for (size_t i = 1; i < n; ++i) {
        if (i >= _inputBuffer.size() || (_inputBuffer[i] & 0xC0) != 0x80) {
            return eInvalidUnit;
        }
        cp = (cp << 6) | (_inputBuffer[i] & 0x3F);
    }
    codePoint = cp;
    length = n;
    return eValidUnit;
}

TextInputStream::UnitStatus TextInputStream::decodeUtf16(bool bigEndian, uint32_t& codePoint,
                                                         size_t& length) const {
    auto valueAt = [&](size_t i) -> uint32_t {
        const uint32_t a = _inputBuffer[i];
        const uint32_t b = _inputBuffer[i + 1];
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    if (_inputBuffer.size() < 2) {
        return _inputBuffer.empty() ? eNoUnit : eInvalidUnit;
    }
    const uint32_t first = valueAt(0);
    if (first < 0xD800 || first > 0xDBFF) {
        codePoint = first;
        length = 2;
        return eValidUnit;
    }
    if (_inputBuffer.size() < 4) {
        return eInvalidUnit;
    }
    const uint32_t second = valueAt(2);
    if (second < 0xDC00 || second > 0xDFFF) {
        return eInvalidUnit;
    }
    // Joins a surrogate pair: 0xD83D then 0xDE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    codePoint = 0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00);
    length = 4;
    return eValidUnit;
}

bool TextInputStream::ditob_utf816() {
    // Four bytes hold the longest UTF-8 sequence or a surrogate pair, so the decoders see a whole
    // unit whenever the input has one.
    fillInputBuffer(4);
    if (_inputBuffer.empty()) {
        return false;
    }
    const bool utf8 = _encoding == eUtf8;
    uint32_t codePoint = 0;
    size_t length = 0;
    const UnitStatus status =
        utf8 ? decodeUtf8(codePoint, length) : decodeUtf16(_encoding == eUtf16BE, codePoint, length);
    if (status == eValidUnit) {
        inputBufferPopFront(length);
        _outputBuffer.push_back(codePoint);
        return true;
    }
    // Only one byte (UTF-8) or one two-byte unit (UTF-16) is passed on, fewer at the end of input,
    // so decoding resumes at the very next byte or unit.
    const size_t unitSize = std::min<size_t>(utf8 ? 1 : 2, _inputBuffer.size());
    if (!recoverInvalidBytes(unitSize)) {
        if (_invalidInputMode == eInvalidFail) {
            QEL_REQUIRE_MSG(false, (format("Invalid %s byte sequence: ") % (utf8 ? "UTF8" : "UTF16")).str() +
                                       heldBytesText());
        }
        QEL_REQUIRE(false);
    }
    return true;
}

bool TextInputStream::ditob_utf32(bool bigEndian) {
    fillInputBuffer(4);
    if (_inputBuffer.empty()) {
        return false;
    }
    if (_inputBuffer.size() >= 4) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(_inputBuffer[i]) << (bigEndian ? 24 - 8 * i : 8 * i);
        }
        if (value <= c_maxCodePoint) {
            inputBufferPopFront(4);
            _outputBuffer.push_back(value);
            return true;
        }
    }
    // A unit cut short by the end of the input, or a value beyond Unicode:
    // either way the bytes go through the invalid-input mode, so reading
    // always moves past them.
    const size_t unitSize = std::min<size_t>(4, _inputBuffer.size());
    if (!recoverInvalidBytes(unitSize)) {
        if (_invalidInputMode == eInvalidFail) {
            QEL_REQUIRE_MSG(false, std::string("Invalid UTF32 byte sequence: ") + heldBytesText());
        }
        QEL_REQUIRE(false);
    }
    return true;
}

bool TextInputStream::recoverInvalidBytes(size_t n) {
    if (_invalidInputMode == eInvalidEscape) {
        for (size_t i = 0; i < n; ++i) {
            // Escape mode keeps each bad byte as c_escapeBase plus its value, so 0x80 becomes
            // 0xDC80 and the exact bytes stay recoverable.
            _outputBuffer.push_back(c_escapeBase + _inputBuffer[i]);
        }
    } else if (_invalidInputMode != eInvalidSkip) {
        // In any other mode the bytes stay queued, so the caller can show them in its failure
        // message.
        return false;
    }
    inputBufferPopFront(n);
    return true;
}

std::string TextInputStream::heldBytesText() const {
    std::string text;
    const size_t n = std::min<size_t>(4, _inputBuffer.size());
    for (size_t i = 0; i < n; ++i) {
        // The bytes are added raw, not as hexadecimal, each followed by a space.
        text += static_cast<char>(_inputBuffer[i]);
        text += ' ';
    }
    return text;
}

TextOutputStream::TextOutputStream(OStream* out, const char* eol)
    : _out(out), _eol(eol), _eolLength(strlen(eol)) {}

void TextOutputStream::writeLine(const char* s) {
    QEL_REQUIRE(s != NULL);
    _out->write(s, strlen(s));
    writeEol();
}

void TextOutputStream::writeEol() {
    _out->write(_eol, _eolLength);
}

}  // namespace qel
