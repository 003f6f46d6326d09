#include "backgroundfixture.h"

#include <Poco/File.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "desktopcontextrequest.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "testconfigurations.h"
#include "testitem.h"

namespace bgtest {

Strings TaskRecorder::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<TaskRecorder::Progress> TaskRecorder::progress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

std::vector<std::shared_ptr<BenchmarkException>> TaskRecorder::errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

std::vector<tfw::Descriptor> TaskRecorder::descriptors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return descriptors_;
}

int TaskRecorder::updates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

void TaskRecorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
    progress_.clear();
    errors_.clear();
    descriptors_.clear();
    updates_ = 0;
}

void TaskRecorder::record(const std::string& event) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    if (onEvent) {
        onEvent(event);
    }
}

void TaskRecorder::postUpdate(const std::function<void()>& update) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++updates_;
    }
    update();
}

void TaskRecorder::reportError(const BenchmarkException& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        errors_.emplace_back(error.clone());
    }
    record("reportError " + error.key);
}

void TaskRecorder::initializationFinished(long long downloadSize) {
    record("initializationFinished " + std::to_string(downloadSize));
}

void TaskRecorder::synchronizationFinished() {
    record("synchronizationFinished");
}

void TaskRecorder::updateInitMessage(const std::string& messageKey) {
    record("updateInitMessage " + messageKey);
}

void TaskRecorder::updateSyncProgress(float progress, long long totalBytes, long long downloadedBytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.push_back(Progress{progress, totalBytes, downloadedBytes});
}

void TaskRecorder::loggedIn(const std::string& userName) {
    record("loggedIn " + userName);
}

void TaskRecorder::loggedOut() {
    record("loggedOut");
}

void TaskRecorder::signedUp() {
    record("signedUp");
}

void TaskRecorder::showMessage(const std::string& text) {
    record("showMessage " + text);
}

void TaskRecorder::showResults() {
    record("showResults");
}

void TaskRecorder::sessionFinished() {
    record("sessionFinished");
}

void TaskRecorder::createContext(const TestItem& item, const tfw::Graphics&,
                                 const tfw::Descriptor& descriptor) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        descriptors_.push_back(descriptor);
    }
    record("createContext " + item.id());
}

void TaskRecorder::testLoaded() {
    record("testLoaded");
}

void TaskRecorder::updateDictionary(const std::shared_ptr<Dictionary>&) {
    record("updateDictionary");
}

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

void ScriptedSystemInfo::collectDeviceInfo() {
    record() = machine;
}

std::vector<Configuration> ScriptedSystemInfo::getConfigurations() const {
    return {sysinf::buildGPUConfiguration(getSystemInfo())};
}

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
    descriptor.factory_method = "scripted";
    descriptor.raw_config = qel::JsonValue();
    descriptor.raw_config.parse(script->second.rawConfig.c_str(), qel::throwOnError);
    return descriptor;
}

std::string ScriptedStore::loadResource(const std::string& name) {
    const auto resource = resources.find(name);
    return resource != resources.end() ? resource->second : CommunityDataGateway::loadResource(name);
}

void ScriptedStore::setMetadata(const std::string& key, int value) {
    busy = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(slowMetadataMs));
    CommunityDataGateway::setMetadata(key, value);
    busy = false;
}

tfw::ResultGroup ScriptedStore::getResult(int64_t rowId) {
    if (busy) {
        readWhileBusy = true;
    }
    return CommunityDataGateway::getResult(rowId);
}

Backend::Backend(ServiceConfig& config, TaskRecorder& recorder, ScriptedRuntime& runtime)
    : network(&config), tasks(&config, &recorder, &store, &network, &runtime, &system, &runner) {}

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
    Poco::File(config.appDataPath).createDirectories();
    setenv("TOVIRA_JOURNAL", dir.file("journal").c_str(), 1);
    writeServices("{}");
    restart();
}

BackgroundFixture::~BackgroundFixture() {
    backend.reset();
    unsetenv("TOVIRA_JOURNAL");
}

void BackgroundFixture::writeServices(const std::string& json) {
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
    backend.reset();
    backend.reset(new Backend(config, recorder, runtime));
    return *backend;
}

void BackgroundFixture::start() {
    tasks().initialize();
    const Strings events = recorder.events();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ("initializationFinished 0", events.back());
}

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
    if (!cursor.moveToPosition(row)) {
        return std::string();
    }
    const char* data = nullptr;
    size_t length = 0;
    cursor.getString(index, &data, &length);
    return std::string(data != nullptr ? data : "", length);
}

Strings columnTexts(Cursor& cursor, const char* column) {
    Strings texts;
    for (int row = 0; row < cursor.getCount(); ++row) {
        texts.push_back(cellText(cursor, row, column));
    }
    return texts;
}

std::unique_ptr<EGLGraphicsContext> makeContext(const tfw::Graphics& graphics, int width, int height) {
    std::unique_ptr<EGLGraphicsContext> context(new EGLGraphicsContext);
    requestDesktopContext(*context, graphics);
    if (!context->initWithPbuffer(width, height)) {
        return nullptr;
    }
    context->detachThread();
    return context;
}

void SessionPlayer::play(size_t limit) {
    for (size_t count = 0; count < limit; ++count) {
        const Strings events = recorder_.events();
        if (handled_ >= events.size()) {
            return;
        }
        const std::string event = events[handled_++];
        const std::string createContext = "createContext ";
        if (event.compare(0, createContext.size(), createContext) == 0) {
            const tfw::Descriptor descriptor = recorder_.descriptors().at(contexts_++);
            context_.reset();
            const std::string testId = event.substr(createContext.size());
            const bool none =
                std::find(withoutContext.begin(), withoutContext.end(), testId) != withoutContext.end();
            if (!none) {
                context_ = makeContext(descriptor.env.graphics, 64, 48);
                ASSERT_NE(nullptr, context_) << "no OpenGL context for " << testId;
            }
            tasks_.loadTest(context_.get(), 64, 48);
        } else if (event == "testLoaded") {
            tasks_.runTest();
        }
    }
}

}  // namespace bgtest
