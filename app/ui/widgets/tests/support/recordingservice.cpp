/*
 * Writes each BenchmarkService call as one line in `calls`: the method name, then each argument
 * separated by a space. Bools are written as 1 or 0 and numbers through std::to_string. For
 * example, setCustomBrightness(0.5) is noted as "setCustomBrightness 0.500000", because
 * std::to_string prints six decimals.
 */
#include "recordingservice.h"

namespace {

// Bools are written as 1 or 0 so the expected lines stay short.
std::string flag(bool value) {
    return value ? "1" : "0";
}

}  // namespace

// The value is copied into a std::string, so the caller's buffer is not needed afterwards. Setting
// the same key again overwrites the earlier value.
void RecordingService::setProperty(unsigned key, const char* value) {
    note("setProperty " + std::to_string(key) + " " + value);
    properties[key] = value;
}

void RecordingService::setGroupSelection(const char* group, bool selected) {
    note(std::string("setGroupSelection ") + group + " " + flag(selected));
}

void RecordingService::setTestSelection(const char* testId, bool selected) {
    note(std::string("setTestSelection ") + testId + " " + flag(selected));
}

void RecordingService::selectConfiguration(int index) {
    note("selectConfiguration " + std::to_string(index));
}

void RecordingService::setCustomResolution(int width, int height) {
    note("setCustomResolution " + std::to_string(width) + " " + std::to_string(height));
}

void RecordingService::setCustomBrightness(double brightness) {
    note("setCustomBrightness " + std::to_string(brightness));
}

void RecordingService::setEndlessTestRun(bool endless) {
    note("setEndlessTestRun " + flag(endless));
}

// Only the size is noted; the context pointer is ignored.
void RecordingService::loadTest(GraphicsContext*, int width, int height) {
    note("loadTest " + std::to_string(width) + " " + std::to_string(height));
}

// Both arguments are written exactly as passed, so a test can compare them directly.
void RecordingService::login(const char* user, const char* password) {
    note(std::string("login ") + user + " " + password);
}

void RecordingService::signUp(const char* email, const char* user, const char* password) {
    note(std::string("signUp ") + email + " " + user + " " + password);
}

void RecordingService::setLogoutOnClose(bool logout) {
    note("setLogoutOnClose " + flag(logout));
}

void RecordingService::setHideDesktopDevices(bool hide) {
    note("setHideDesktopDevices " + flag(hide));
}

// null() notes the call and returns nullptr, so the caller receives no cursor.
Cursor* RecordingService::getResultForSessionPointer(long long sessionId) {
    return null("getResultForSessionPointer " + std::to_string(sessionId));
}

Cursor* RecordingService::getResultDetailsPointer(long long resultId) {
    return null("getResultDetailsPointer " + std::to_string(resultId));
}

Cursor* RecordingService::getChartPointer(long long resultId, long long row) {
    return null("getChartPointer " + std::to_string(resultId) + " " + std::to_string(row));
}

// The returned literal has static storage, so the pointer stays valid for any caller that keeps
// it.
const char* RecordingService::getChartJson(long long resultId, long long row) {
    note("getChartJson " + std::to_string(resultId) + " " + std::to_string(row));
    return "{}";
}

Cursor* RecordingService::getCompareResultsPointer(const char* testId, const char* filter) {
    return null(std::string("getCompareResultsPointer ") + testId + " " + filter);
}

Cursor* RecordingService::getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                                const char* nameB) {
    return null(std::string("getDuelResultsPointer ") + apiA + " " + nameA + " " + apiB + " " + nameB);
}

Cursor* RecordingService::getSystemInfoAttributesPointer(long long itemIndex) {
    return null("getSystemInfoAttributesPointer " + std::to_string(itemIndex));
}

// Reads are not noted in `calls`. The pointer points into the stored string and holds until that
// key is set again. A missing key answers "".
const char* RecordingService::getProperty(unsigned key) {
    const auto found = properties.find(key);
    return found == properties.end() ? "" : found->second.c_str();
}
