#include "comparedatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "compareschema.h"
#include "databaseexception.h"
#include "embeddedfiles.h"
#include "error.h"
#include "json/jsonvalue.h"
#include "sqlitestatement.h"

namespace {

std::string withoutUnderscores(std::string text) {
    if (!text.empty() && text.front() == '_') {
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == '_') {
        text.pop_back();
    }
    return text;
}

// A stable number in [0.5, 2) per test, so each test has its own weight.
double difficultyOf(const std::string& testBase) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : testBase) {
        hash = (hash ^ c) * 16777619u;
    }
    return 0.5 + (hash % 1500) / 1000.0;
}

bool countsFrames(const std::string& unit) {
    return unit == "Frames" || unit == "Frame";
}

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Connection openNew(const std::string& path) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection connection(db, sqlite3_close);
    if (rc != SQLITE_OK) {
        throw DatabaseException("cannot create " + path, rc);
    }
    return connection;
}

}  // namespace

std::vector<CompareResultId> embeddedResultIds() {
    std::vector<CompareResultId> ids;
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (int i = 0; i < getEmbeddedResourceCount(); ++i) {
        const std::string name = getEmbeddedResourceName(i);
        if (name.compare(0, 9, "testlist_") != 0) {
            continue;
        }
        const char* text = static_cast<const char*>(findEmbeddedResource(name.c_str(), nullptr));
        qel::JsonValue list;
        list.parse(text, qel::throwOnError);
        const qel::JsonValue& tests = static_cast<const qel::JsonValue&>(list)["tests"];
        for (size_t t = 0; t < tests.size(); ++t) {
            const std::string testName = tests[t]["test_name"].string("");
            const size_t split = testName.find('_');
            const std::string api = split == std::string::npos ? std::string() : testName.substr(0, split);
            const std::string testBase = split == std::string::npos ? testName : testName.substr(split + 1);
            const qel::JsonValue& variants = tests[t]["variant_postfixes"];
            const qel::JsonValue& results = tests[t]["results"];
            for (size_t v = 0; v < variants.size(); ++v) {
                const std::string variant = std::string(variants[v].string("")) == "_off" ? "off" : "on";
                for (size_t r = 0; r < results.size(); ++r) {
                    const std::string subType = withoutUnderscores(results[r]["result_postfix"].string(""));
                    if (seen.insert(std::make_tuple(testBase, variant, subType)).second) {
                        ids.push_back({api, testBase, variant, subType, results[r]["unit"].string("")});
                    }
                }
            }
        }
    }
    return ids;
}

int writeCompareDatabase(const std::string& path, const std::vector<SampleDevice>& devices,
                         const std::vector<CompareResultId>& resultIds) {
    Connection connection = openNew(path);
    sqlite3* db = connection.get();
    executeStatement(db, "BEGIN");
    // The schema the program's compare-file check accepts, and only that.
    for (size_t i = 0; i < compareSchemaRowCount; ++i) {
        executeStatement(db, compareSchemaRows[i].sql);
    }

    Statement addDevice = prepareStatement(db, "INSERT INTO device VALUES (?, ?, ?, ?)");
    Statement addResult = prepareStatement(db,
                                           "INSERT INTO result (device_id, score, fps, api, test_base, "
                                           "variant, sub_type) VALUES (?, ?, ?, ?, ?, ?, ?)");
    std::mt19937 random(7411u);
    int rows = 0;
    for (size_t d = 0; d < devices.size(); ++d) {
        const SampleDevice& device = devices[d];
        const int id = static_cast<int>(d) + 1;
        bindInt(addDevice, 1, id);
        bindText(addDevice, 2, device.name);
        bindText(addDevice, 3, "devices/" + device.slug + ".png");
        bindText(addDevice, 4, device.formFactor);
        stepStatement(addDevice);
        resetStatement(addDevice);

        for (const CompareResultId& result : resultIds) {
            const bool battery = result.testBase.find("battery") != std::string::npos;
            if (battery && device.formFactor == "desktop") {
                continue;
            }
            const double noise = 0.9 + (random() % 2000) / 10000.0;
            const double speed = device.power / difficultyOf(result.testBase) * noise;
            double fps = 0.0;
            double score = 0.0;
            if (countsFrames(result.unit)) {
                fps = 45.0 * speed * (result.variant == "off" ? 1.2 : 1.0);
                if (result.variant == "on") {
                    fps = std::min(fps, 60.0);
                }
                score = std::floor(fps * 30.0);
            } else if (result.unit == "min") {
                score = std::floor(150.0 + 250.0 / (1.0 + device.power) * noise);
            } else if (result.unit == "mB PSNR") {
                score = std::floor(3600.0 + 400.0 * noise);
            } else {
                score = std::floor(1500.0 * speed);
            }
            bindInt(addResult, 1, id);
            bindDouble(addResult, 2, score);
            bindDouble(addResult, 3, std::round(fps * 10.0) / 10.0);
            bindText(addResult, 4, result.api);
            bindText(addResult, 5, result.testBase);
            bindText(addResult, 6, result.variant);
            bindText(addResult, 7, result.subType);
            stepStatement(addResult);
            resetStatement(addResult);
            ++rows;
        }
    }
    addDevice.reset();
    addResult.reset();
    executeStatement(db, "COMMIT");
    return rows;
}
