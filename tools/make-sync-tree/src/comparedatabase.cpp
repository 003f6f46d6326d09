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

// What a device of power 1 reaches off screen at 1920x1080: frames per
// second for the frame-counting tests, the rate for the others. The heavier
// scenes stay below a 60 Hz display even on the fastest devices.
struct TestCost {
    const char* testBase;
    double perPower;
    // Draw-call tests follow the CPU and the driver more than the GPU.
    bool driverBound;
};

const TestCost kTestCosts[] = {
    {"fernwood", 40, false},
    {"fernwood_battery", 40, false},
    {"nightgrid", 28, false},
    {"nightgrid31", 18, false},
    {"nightgrid31_battery", 18, false},
    {"nightgrid311_wqhd", 10, false},
    {"4", 9, false},
    {"tess", 25, false},
    {"alu", 70, false},
    {"alu2", 22, false},
    {"driver", 90, true},
    {"driver2", 55, true},
    {"fill", 4000, false},
    {"fill2", 2500, false},
    {"blending", 9000, false},
};

TestCost costOf(const std::string& testBase) {
    for (const TestCost& cost : kTestCosts) {
        if (testBase == cost.testBase) {
            return cost;
        }
    }
    // A test the table does not know: a stable figure of its own.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : testBase) {
        hash = (hash ^ c) * 16777619u;
    }
    return {"", 15.0 + hash % 45, false};
}

bool countsFrames(const std::string& unit) {
    return unit == "Frames" || unit == "Frame";
}

// The play time of the test's embedded descriptor in seconds; a score that
// counts frames is the frames in that time.
double playSecondsOf(const CompareResultId& id) {
    const std::string name =
        "config/" + id.api + "_" + id.testBase + (id.variant == "off" ? "_off" : "") + ".json";
    const char* text = static_cast<const char*>(findEmbeddedResource(name.c_str(), nullptr));
    if (!text) {
        return 30.0;
    }
    qel::JsonValue descriptor;
    descriptor.parse(text, qel::throwOnError);
    return static_cast<const qel::JsonValue&>(descriptor)["raw_config"]["play_time"].number(30000.0) / 1000.0;
}

// A plausible score and frames per second of the device in the test: its
// power against the test's cost, with a little noise; on screen a little
// slower (the copy to the window) and, with v-sync, never above its display's
// refresh rate, which only fast devices reach.
struct SampleScore {
    double score = 0;
    double fps = 0;
};

SampleScore sampleScore(const SampleDevice& device, const CompareResultId& id, double playSeconds,
                        std::mt19937& random) {
    const double noise = 0.93 + (random() % 1400) / 10000.0;
    const TestCost cost = costOf(id.testBase);
    const double speed = (cost.driverBound ? std::sqrt(device.power) : device.power) * noise;
    SampleScore result;
    if (countsFrames(id.unit)) {
        result.fps = cost.perPower * speed;
        if (id.variant == "on") {
            result.fps *= 0.95;
            const double vsynced = device.refreshRate * (0.985 + (random() % 140) / 10000.0);
            result.fps = std::min(result.fps, vsynced);
        }
        result.score = std::floor(result.fps * playSeconds);
        result.fps = std::round(result.fps * 10.0) / 10.0;
    } else if (id.unit == "min") {
        result.score = std::floor(150.0 + 250.0 / (1.0 + device.power) * noise);
    } else if (id.unit == "mB PSNR") {
        result.score = std::floor(3600.0 + 400.0 * noise);
    } else {
        result.score = std::floor(cost.perPower * speed);
    }
    return result;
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
    // Built under a temporary name and renamed when complete, so that a
    // failed run never leaves a half-written database where the server
    // looks; that also makes a rollback journal useless here.
    const std::string building = path + ".new";
    Connection connection = openNew(building);
    sqlite3* db = connection.get();
    executeStatement(db, "PRAGMA journal_mode = OFF");
    executeStatement(db, "PRAGMA synchronous = OFF");
    executeStatement(db, "BEGIN");
    // The schema the program's compare-file check accepts, and only that.
    for (size_t i = 0; i < compareSchemaRowCount; ++i) {
        executeStatement(db, compareSchemaRows[i].sql);
    }

    Statement addDevice = prepareStatement(db, "INSERT INTO device VALUES (?, ?, ?, ?)");
    Statement addResult = prepareStatement(db,
                                           "INSERT INTO result (device_id, score, fps, api, test_base, "
                                           "variant, sub_type) VALUES (?, ?, ?, ?, ?, ?, ?)");
    std::vector<double> playSeconds;
    for (const CompareResultId& result : resultIds) {
        playSeconds.push_back(playSecondsOf(result));
    }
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

        for (size_t r = 0; r < resultIds.size(); ++r) {
            const CompareResultId& result = resultIds[r];
            const bool battery = result.testBase.find("battery") != std::string::npos;
            if (battery && device.formFactor == "desktop") {
                continue;
            }
            const SampleScore sample = sampleScore(device, result, playSeconds[r], random);
            bindInt(addResult, 1, id);
            bindDouble(addResult, 2, sample.score);
            bindDouble(addResult, 3, sample.fps);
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
    connection.reset();
    if (std::rename(building.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot rename " + building + " to " + path);
    }
    return rows;
}
