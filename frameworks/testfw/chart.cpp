/*
 * Serializes a chart to JSON and back: the three text fields, the domain series, and a values
 * array holding one entry per series, each series converted by its own toJson and fromJson.
 */
#include "chart.h"

#include "jsonfields.h"

namespace tfw {

qel::JsonValue Chart::toJson() const {
    qel::JsonValue json;
    json["chart_id"] = chart_id.c_str();
    json["domain_axis"] = domain_axis.c_str();
    json["sample_axis"] = sample_axis.c_str();
    json["domain"] = domain.toJson();
    qel::JsonValue list = jsonfields::emptyArray();
    for (const Samples& series : values) {
        list.push_back(series.toJson());
    }
    json["values"] = list;
    return json;
}

void Chart::fromJson(const qel::JsonValue& json) {
    chart_id = jsonfields::stringOr(json["chart_id"], "");
    domain_axis = jsonfields::stringOr(json["domain_axis"], "");
    sample_axis = jsonfields::stringOr(json["sample_axis"], "");
    domain.fromJson(json["domain"]);
    const qel::JsonValue& list = json["values"];
    // Resizes to the array's length, so series left from an earlier read are dropped.
    values.resize(list.size());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i].fromJson(list[i]);
    }
}

}  // namespace tfw
