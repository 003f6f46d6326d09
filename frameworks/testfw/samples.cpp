#include "samples.h"

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Samples::toJson() const {
    qel::JsonValue json;
    json["name"] = name.c_str();
    qel::JsonValue list = jsonfields::emptyArray();
    for (double value : values) {
        list.push_back(value);
    }
    json["values"] = list;
    return json;
}

// A series without "values" is malformed: size() fails its require check.
void Samples::fromJson(const qel::JsonValue& json) {
    name = jsonfields::stringOr(json["name"], "");
    const qel::JsonValue& list = json["values"];
    values.resize(list.size());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = list[i].number(-1);
    }
}

}  // namespace tfw
