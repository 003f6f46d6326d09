#pragma once

#include <string>
#include <vector>

#include "environment.h"
#include "serializable.h"

namespace tfw {

// What a test is and how to start it; the service completes it before a run
// and hands its JSON text to the test engine.
class Descriptor : public Serializable {
public:
    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    // Read access to the free engine settings in raw_config.
    bool hasRawValue(const std::string& key) const;
    double getRawNumber(const std::string& key, double fallback) const;
    bool getRawBool(const std::string& key, bool fallback) const;
    std::string getRawString(const std::string& key, const std::string& fallback) const;
    double getRawNumber(const std::string& key) const;
    bool getRawBool(const std::string& key) const;
    std::string getRawString(const std::string& key) const;
    std::vector<std::string> getRawStringArray(const std::string& key) const;
    std::vector<bool> getRawBoolArray(const std::string& key) const;
    std::vector<double> getRawNumberArray(const std::string& key) const;

    int version = 1;
    std::string test_id;
    std::string factory_method;
    std::string jclass;
    Environment env;
    qel::JsonValue raw_config;
    std::string data_prefix;
    std::vector<std::string> preload_libs;

private:
    const qel::JsonValue& rawValue(const std::string& key) const;
    const qel::JsonValue& rawArray(const std::string& key) const;
};

}  // namespace tfw
