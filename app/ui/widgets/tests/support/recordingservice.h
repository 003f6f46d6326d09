/*
 * Implements every BenchmarkService call by appending a line to `calls`. The methods with
 * arguments are defined in recordingservice.cpp; the rest are defined inline here. Tests read
 * `calls` to check the order of requests, and they preset `properties` for getProperty. Both
 * members are public, so a test may inspect or clear them between steps.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "benchmarkservice.h"

// A BenchmarkService that only notes the calls, e.g. "selectConfiguration 2"
// or "setTestSelection gl_alu 1". Cursor getters answer null; getProperty
// answers from `properties` (empty for a key not set).
class RecordingService : public BenchmarkService {
public:
    // One entry per call, in call order; the class itself never clears it.
    std::vector<std::string> calls;
    // Filled by setProperty or directly by a test; getProperty reads it.
    std::map<unsigned, std::string> properties;

    void release() override { note("release"); }
    void setProperty(unsigned key, const char* value) override;
    void processEvents() override { note("processEvents"); }
    void start() override { note("start"); }
    void stop() override { note("stop"); }
    void setGroupSelection(const char* group, bool selected) override;
    void setTestSelection(const char* testId, bool selected) override;
    void toggleAllTestSelection() override { note("toggleAllTestSelection"); }
    void selectConfiguration(int index) override;
    void setCustomResolution(int width, int height) override;
    void setCustomBrightness(double brightness) override;
    void setEndlessTestRun(bool endless) override;
    void runAllTests() override { note("runAllTests"); }
    void runSelectedTests() override { note("runSelectedTests"); }
    void loadTest(GraphicsContext* context, int width, int height) override;
    void runTest() override { note("runTest"); }
    void stopTests() override { note("stopTests"); }
    void skipTest() override { note("skipTest"); }
    void acceptSynchronization() override { note("acceptSynchronization"); }
    void clearResults() override { note("clearResults"); }
    void login(const char* user, const char* password) override;
    void logout() override { note("logout"); }
    void signUp(const char* email, const char* user, const char* password) override;
    void setLogoutOnClose(bool logout) override;
    void setHideDesktopDevices(bool hide) override;

    // These getters note the call and answer null. A subclass such as ResultService overrides some
    // of them and calls the base version to keep the note.
    Cursor* getTestsPointer() override { return null("getTestsPointer"); }
    Cursor* getConfigurationsPointer() override { return null("getConfigurationsPointer"); }
    Cursor* getSessionsPointer() override { return null("getSessionsPointer"); }
    Cursor* getBestResultsPointer() override { return null("getBestResultsPointer"); }
    Cursor* getResultForSessionPointer(long long sessionId) override;
    Cursor* getResultDetailsPointer(long long resultId) override;
    Cursor* getChartPointer(long long resultId, long long row) override;
    const char* getChartJson(long long resultId, long long row) override;
    Cursor* getCompareResultsPointer(const char* testId, const char* filter) override;
    Cursor* getDuelResultsPointer(const char* apiA, const char* nameA, const char* apiB,
                                  const char* nameB) override;
    Cursor* getSystemInfoPointer() override { return null("getSystemInfoPointer"); }
    Cursor* getSystemInfoAttributesPointer(long long itemIndex) override;
    Cursor* getAvailableLanguagesPointer() override { return null("getAvailableLanguagesPointer"); }
    // translate is not noted and returns the key pointer unchanged, so displayed text shows the
    // keys themselves.
    const char* translate(const char* key) override { return key; }
    const char* getProperty(unsigned key) override;

private:
    // note is private, so a subclass records a call only by calling the base method.
    void note(const std::string& call) { calls.push_back(call); }
    // Notes the call and returns nullptr, which lets each cursor getter be written as one return
    // statement.
    Cursor* null(const std::string& call) {
        note(call);
        return nullptr;
    }
};
