#pragma once

#include <string>
#include <vector>

#include "serializable.h"

namespace tfw {

// One programming interface at one version, used both for what a test
// requires and for what a device offers.
class ApiDefinition : public Serializable {
public:
    // One bit per interface so that sets of interfaces fit in one integer.
    enum Type : int { GL = 1, ES = 2, DX = 4, METAL = 8, CL = 16, RS = 32, CUDA = 64, VULKAN = 128 };

    ApiDefinition() = default;
    ApiDefinition(Type type, int major, int minor, const std::vector<std::string>& extensions = {});
    ~ApiDefinition() override = default;

    // Takes the first two digit runs of a probed version text.
    void parseVersion(const std::string& version);

    static Type typeFromString(const std::string& text);
    static std::string typeToString(int type);

    std::string toString() const;
    // This definition as the capability, `required` as the requirement.
    bool satisfies(const ApiDefinition& required) const;

    qel::JsonValue toJson() const override;
    void fromJson(const qel::JsonValue& json) override;

    Type type = GL;
    int major = -1;
    int minor = -1;
    std::vector<std::string> extensions;
};

}  // namespace tfw
