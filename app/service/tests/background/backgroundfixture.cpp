/*
 * Test doubles and a fixture for running the background task layer against a temporary directory.
 * ScriptedSystemInfo reports a fixed desktop machine, and ScriptedStore overrides descriptor and
 * resource loading with per-test scripts while watching for reads during a slow metadata write.
 * Backend wires the store, network, system and runner into the tasks object. BackgroundFixture
 * prepares the configuration, journal variable and services file, then builds a Backend.
 * SessionPlayer replays the events the recorder saw, making a context and loading or running each
 * test as the events ask.
 */
#include "backgroundfixture.h"

#include <Poco/File.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktopcontextrequest.h"
#include "error.h"
#include "httpfixture.h"
#include "json/jsonvalue.h"
#include "testconfigurations.h"
#include "testitem.h"
#include "unavailablegraphicscontext.h"

namespace bgtest {

// The machine a test can edit before start: a desktop with GL 4.5 and no ES section.
ScriptedSystemInfo::ScriptedSystemInfo() {
    machine.device.manufacturer = "Brasmel";
    machine.os.longName = "Debian GNU/Linux 12";
    machine.os.build = "6.1";
    machine.hasGl = true;
    machine.gl.vendor = "Mesa";
    machine.gl.version = "4.5 (Core Profile) Mesa";
    machine.gl.renderer = "llvmpipe";
    machine.gl.majorVersion = 4;
    machine.gl.minorVersion = 5;
}

// Copies the scripted machine into the recorded info, so edits made to `machine` take effect only
// when this runs.
void ScriptedSystemInfo::collectDeviceInfo() {
    record() = machine;
}

// Exactly one configuration, built from the recorded system info rather than directly from
// `machine`.
std::vector<Configuration> ScriptedSystemInfo::getConfigurations() const {
    return {sysinf::buildGPUConfiguration(getSystemInfo())};
}

// A test without a script falls through to the real store, and a script marked missing yields an
// empty descriptor. Otherwise the real descriptor is kept, but its library, factory and raw config
// come from the script, and a raw config that does not parse throws.
tfw::Descriptor ScriptedStore::loadDescriptor(const std::string& testId) {
    const auto script = scripts.find(testId);
    if (script == scripts.end()) {
        return CommunityDataGateway::loadDescriptor(testId);
    }
    if (script->second.missing) {
        return tfw::Descriptor();
    }
    tfw::Descriptor descriptor = CommunityDataGateway::loadDescriptor(testId);
    descriptor.preload_libs = {script->second.library};
    descriptor.factory_method = script->second.factory;
    descriptor.raw_config = qel::JsonValue();
    descriptor.raw_config.parse(script->second.rawConfig.c_str(), qel::throwOnError);
    return descriptor;
}

// A resource scripted under the same name replaces the stored one.
std::string ScriptedStore::loadResource(const std::string& name) {
    const auto resource = resources.find(name);
    return resource != resources.end() ? resource->second : CommunityDataGateway::loadResource(name);
}

// busy stays set for the whole artificial delay, so a getResult that arrives during the write is
// noticed.
void ScriptedStore::setMetadata(const std::string& key, int value) {
    busy = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(slowMetadataMs));
    CommunityDataGateway::setMetadata(key, value);
    busy = false;
}

// The read is only recorded, never refused or delayed.
tfw::ResultGroup ScriptedStore::getResult(int64_t rowId) {
    if (busy) {
        readWhileBusy = true;
    }
    return CommunityDataGateway::getResult(rowId);
}

// tasks receives pointers to this Backend's store, network, system and runner and to the fixture's
// config, recorder and runtime; all of them must outlive it.
Backend::Backend(ServiceConfig& config, TaskRecorder& recorder, ScriptedRuntime& runtime)
    : network(&config), tasks(&config, &recorder, &store, &network, &runtime, &system, &runner) {}

// Every path lies under the temporary directory except the plug-in path, which comes from
// TEST_ENGINE_DIR. Sync is switched off.
BackgroundFixture::BackgroundFixture() {
    config.benchmarkId = "vistrel_gl";
    config.version = "4.0.13";
    config.platform = "linux";
    config.storeName = "store";
    config.packageName = "vistrel_gl";
    config.locale = "en";
    config.syncEnabled = false;
    config.windowed = true;
    config.appDataPath = dir.file("appdata");
    config.syncPath = dir.file("appdata/synchronized");
    config.configPath = dir.file("config");
    config.dataPath = dir.file("data");
    config.pluginPath = TEST_ENGINE_DIR;
    config.testImagePath = dir.file("images");
    config.assetImagePath = dir.file("assets");
    // The directory must exist before writeServices, because the stream cannot create it.
    Poco::File(config.appDataPath).createDirectories();
    // Points the journal at the file that servicesJournal reads, before any backend is built.
    setenv("TOVIRA_JOURNAL", dir.file("journal").c_str(), 1);
    writeServices("{}");
    restart();
}

// The backend is destroyed while the journal variable is still set.
BackgroundFixture::~BackgroundFixture() {
    backend.reset();
    unsetenv("TOVIRA_JOURNAL");
}

void BackgroundFixture::writeServices(const std::string& json) {
    // Truncates the file, so each call replaces the whole services file.
    std::ofstream(config.appDataPath + "/tovira.json", std::ios::trunc) << json;
}

Strings BackgroundFixture::servicesJournal() const {
    Strings lines;
    std::ifstream in(dir.file("journal"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Backend& BackgroundFixture::restart() {
    // The old backend is destroyed before the new one is made, so two never share the directory at
    // once.
    backend.reset();
    backend.reset(new Backend(config, recorder, runtime));
    return *backend;
}

// An ASSERT failure here returns only from start, so a caller that must stop has to check for
// fatal failures itself.
void BackgroundFixture::start() {
    tasks().initialize();
    const Strings events = recorder.events();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ("initializationFinished 0", events.back());
}

// A missing column adds a non-fatal failure and gives -1.
int columnIndex(Cursor& cursor, const char* column) {
    for (int i = 0; i < cursor.getColumnCount(); ++i) {
        if (std::string(cursor.getColumnName(i)) == column) {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << column;
    return -1;
}

std::string cellText(Cursor& cursor, int row, const char* column) {
    const int index = columnIndex(cursor, column);
    // A row past the cursor's end gives empty text.
    if (!cursor.moveToPosition(row)) {
        return std::string();
    }
    const char* data = nullptr;
    size_t length = 0;
    cursor.getString(index, &data, &length);
    return std::string(data != nullptr ? data : "", length);
}

// Builds an engine script from a JSON object of members, adding a one-result group serialised as a
// string under resultMember. The result id equals the test id.
std::string engineScript(const std::string& members, const char* resultMember, const std::string& testId,
                         tfw::Result::Status status, double score, const std::string& error) {
    tfw::Result result;
    result.version = 3;
    result.test_id = testId;
    result.result_id = testId;
    result.status = status;
    result.score = score;
    result.error_string = error;
    tfw::ResultGroup group;
    group.addResult(result);
    std::string groupText;
    group.toJson().toString(groupText, true);
    qel::JsonValue script;
    script.parse(members.c_str(), qel::throwOnError);
    script[resultMember] = groupText.c_str();
    std::string text;
    script.toString(text, true);
    return text;
}

// One line per stored group, built from its first result: test id, status number and, when set,
// the error text after a space.
Strings storedResults(DataGateway& store, int64_t sessionId) {
    Strings rows;
    for (const tfw::ResultGroup& group : store.getResultsForSession(sessionId)) {
        const tfw::Result& result = group.results.front();
        rows.push_back(result.test_id + " " + std::to_string(result.status) +
                       (result.error_string.empty() ? "" : " " + result.error_string));
    }
    return rows;
}

Strings columnTexts(Cursor& cursor, const char* column) {
    Strings texts;
    for (int row = 0; row < cursor.getCount(); ++row) {
        texts.push_back(cellText(cursor, row, column));
    }
    return texts;
}

// Gives null when the pbuffer of the given size cannot be made; otherwise the context is detached
// from this thread before it is returned.
std::unique_ptr<EGLGraphicsContext> makeContext(const tfw::Graphics& graphics, int width, int height) {
    std::unique_ptr<EGLGraphicsContext> context(new EGLGraphicsContext);
    requestDesktopContext(*context, graphics);
    if (!context->initWithPbuffer(width, height)) {
        return nullptr;
    }
    context->detachThread();
    return context;
}

// Handles at most `limit` new events and returns early once every recorded event is handled;
// handled_ carries over between calls.
void SessionPlayer::play(size_t limit) {
    for (size_t count = 0; count < limit; ++count) {
        const Strings events = recorder_.events();
        if (handled_ >= events.size()) {
            return;
        }
        const std::string event = events[handled_++];
        const std::string createContext = "createContext ";
        // The previous context is deleted before a new one is made or the session ends, and its
        // hand-back count is recorded if it was counted.
        if (event.compare(0, createContext.size(), createContext) == 0 || event == "sessionFinished") {
            if (auto* counted = dynamic_cast<HandBackCounter*>(context_.get())) {
                handBacksAtDeletion.push_back(counted->handBacks);
            }
            context_.reset();
        }
        if (event.compare(0, createContext.size(), createContext) == 0) {
            // Descriptors and tests are taken by how many createContext events have been seen, so
            // they follow the recorder's order.
            const tfw::Descriptor descriptor = recorder_.descriptors().at(contexts_++);
            const std::string testId = event.substr(createContext.size());
            const auto listed = [&testId](const Strings& tests) {
                return std::find(tests.begin(), tests.end(), testId) != tests.end();
            };
            // A test listed in withoutContext gets an unavailable context, one listed in
            // nullContext gets none, and any other gets a real 64 by 48 context.
            if (listed(withoutContext)) {
                context_.reset(new UnavailableGraphicsContext(kUnavailableReason));
            } else if (!listed(nullContext)) {
                std::unique_ptr<GraphicsContext> made = makeContext(descriptor.env.graphics, 64, 48);
                // A failed context ends this play call at once.
                ASSERT_NE(nullptr, made) << "no OpenGL context for " << testId;
                context_.reset(new HandBackCounter(std::move(made)));
            }
            test_ = recorder_.tests().at(contexts_ - 1);
            tasks_.loadTest(test_, context_.get(), 64, 48);
        } else if (event == "testLoaded") {
            tasks_.runTest(test_);
        }
    }
}

// Serves every regular file under root at its path relative to root. The first pass finds the
// strictly largest file, keeping the first one found on ties. That file gets holdAfter set to half
// its size, for example 5 for a 10-byte file.
void serveTree(replotest::HttpFixture& server, const std::string& root) {
    std::string largest;
    std::uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.file_size() > largestSize) {
            largestSize = entry.file_size();
            largest = entry.path().string();
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        replotest::ServedFile file;
        file.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (entry.path().string() == largest) {
            file.holdAfter = file.body.size() / 2;
        }
        server.serve("/" + std::filesystem::relative(entry.path(), root).string(), file);
    }
}

}  // namespace bgtest
