#include "servicefrontend.h"

#include <cstring>
#include <string>

#include "benchmarkservicecallback.h"
#include "dictionary.h"

namespace {

const unsigned kKeyCount = ServiceProperty::SyncEnabled + 1;

// The text field of each key, null for the flags. The two image paths stand
// in the block in the opposite order of their keys.
std::string ServiceConfig::*const kTextFields[kKeyCount] = {
    &ServiceConfig::benchmarkId,
    &ServiceConfig::version,
    &ServiceConfig::platform,
    &ServiceConfig::storeName,
    &ServiceConfig::packageName,
    &ServiceConfig::locale,
    nullptr,
    nullptr,
    &ServiceConfig::configPath,
    &ServiceConfig::dataPath,
    &ServiceConfig::pluginPath,
    &ServiceConfig::appDataPath,
    &ServiceConfig::syncPath,
    &ServiceConfig::assetImagePath,
    &ServiceConfig::testImagePath,
    nullptr,
};

const char* flagText(bool flag) {
    return flag ? "true" : "false";
}

}  // namespace

// The built-in texts from the start, in English until the Locale property
// names the user's language: an error before start-up has read the
// synchronised dictionary (a cache folder that cannot be made) still shows
// its title in words, as the window's box does.
ServiceFrontEnd::ServiceFrontEnd(BenchmarkServiceCallback* callback)
    : callback_(callback), dictionary_(std::make_shared<Dictionary>()) {
    dictionary_->loadFromResources();
    dictionary_->setLanguage("en");
}

ServiceFrontEnd::~ServiceFrontEnd() = default;

void ServiceFrontEnd::setProperty(unsigned key, const char* value) {
    if (key >= kKeyCount) {
        return;
    }
    if (kTextFields[key] != nullptr) {
        config_.*kTextFields[key] = value;
    } else if (key == ServiceProperty::Windowed) {
        config_.windowed = std::strcmp(value, "true") == 0;
    } else if (key == ServiceProperty::SyncEnabled) {
        config_.syncEnabled = std::strcmp(value, "true") == 0;
    }
    if (key == ServiceProperty::Locale) {
        dictionary_->setLanguage(value);
        callback_->dictionaryChanged();
    }
}

const char* ServiceFrontEnd::getProperty(unsigned key) const {
    if (key >= kKeyCount) {
        return "";
    }
    if (kTextFields[key] != nullptr) {
        return (config_.*kTextFields[key]).c_str();
    }
    switch (key) {
        case ServiceProperty::Windowed:
            return flagText(config_.windowed);
        case ServiceProperty::Corporate:
            return flagText(config_.corporate);
        default:
            return flagText(config_.syncEnabled);
    }
}

void ServiceFrontEnd::dispatchToUi(const std::function<void()>& closure) {
    uiQueue_.post(closure);
    callback_->wakeUp();
}

void ServiceFrontEnd::processEvents() {
    uiQueue_.runPending();
}

const char* ServiceFrontEnd::translate(const char* key) const {
    return dictionary_->translate(key);
}

void ServiceFrontEnd::setDictionary(const std::shared_ptr<Dictionary>& dictionary) {
    dictionary_ = dictionary;
}
