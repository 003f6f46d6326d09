#pragma once

#include "json/jsonvalue.h"

namespace tfw {

// Every class of the test data model travels between the service and the
// test engines as JSON; this is the one contract they all share.
class Serializable {
public:
    virtual ~Serializable() = default;
    virtual qel::JsonValue toJson() const = 0;
    virtual void fromJson(const qel::JsonValue& json) = 0;
};

}  // namespace tfw
