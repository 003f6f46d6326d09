// Parse and write throughput of the runtime library's JSON against two
// widely used libraries, on generated documents of a few MB each:
// number-heavy coordinates, string-heavy records, deeply nested objects, and
// two made of many small containers: rings of short coordinate pairs and an
// index of small entries, both written by hand with a blank after every ":"
// and ",". Every library parses the same text; writing produces compact text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#define RAPIDJSON_SSE2
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include "error.h"
#include "json/jsonvalue.h"

namespace {

using qel::JsonValue;

// Polygons of longitude/latitude pairs with full double precision.
std::string coordinatesDocument() {
    // A fixed seed makes each document identical from run to run. There are 40 features, each with
    // one ring of 2000 longitude/latitude pairs, which makes 80,000 doubles at full precision.
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> lon(-180, 180);
    std::uniform_real_distribution<double> lat(-90, 90);
    JsonValue doc;
    doc["type"] = "FeatureCollection";
    JsonValue& features = doc["features"];
    for (int f = 0; f < 40; ++f) {
        JsonValue& feature = features[static_cast<size_t>(f)];
        feature["type"] = "Feature";
        feature["properties"]["name"] = ("region " + std::to_string(f)).c_str();
        feature["geometry"]["type"] = "Polygon";
        JsonValue& ring = feature["geometry"]["coordinates"][0];
        for (int p = 0; p < 2000; ++p) {
            JsonValue& point = ring[static_cast<size_t>(p)];
            point.push_back(lon(rng));
            point.push_back(lat(rng));
        }
    }
    // Written with the flag that writeQel uses, so the parsers read the same form that writeQel
    // produces.
    return doc.toString(true);
}

// Records of mostly text, some of it needing escapes.
std::string recordsDocument() {
    std::mt19937 rng(2);
    // The quote, the tab and the newline among the words force escapes when these words are
    // written and parsed.
    const char* const words[] = {
        "lorem",     "ipsum",      "dolor", "sit",     "amet",   "consectetur",       "adipiscing",
        "elit",      "sed",        "do",    "eiusmod", "tempor", "\xc3\xa9t\xc3\xa9", "\"quoted\"",
        "tab\there", "line\nbreak"};
    auto sentence = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            if (i) {
                s += ' ';
            }
            // The modulo picks one of the 16 words.
            s += words[rng() % (sizeof words / sizeof words[0])];
        }
        return s;
    };
    JsonValue doc;
    for (int r = 0; r < 6000; ++r) {
        JsonValue& rec = doc[static_cast<size_t>(r)];
        rec["id"] = r;
        // Two random numbers per record make each guid differ.
        rec["guid"] = ("5f1c" + std::to_string(rng()) + "-4e2a-" + std::to_string(rng())).c_str();
        rec["active"] = rng() % 2 == 0;
        rec["name"] = sentence(2).c_str();
        rec["email"] = (sentence(1) + "@example.com").c_str();
        rec["address"] = sentence(5).c_str();
        rec["about"] = sentence(40).c_str();
        rec["registered"] = "2014-04-05T12:34:56 -02:00";
        for (int t = 0; t < 5; ++t) {
            rec["tags"].push_back(sentence(1).c_str());
        }
        for (int fr = 0; fr < 3; ++fr) {
            JsonValue& friendValue = rec["friends"][static_cast<size_t>(fr)];
            friendValue["id"] = fr;
            friendValue["name"] = sentence(2).c_str();
        }
    }
    return doc.toString(true);
}

// Trees of objects nested 24 levels deep.
std::string nestedDocument() {
    std::mt19937 rng(3);
    JsonValue doc;
    // 1500 trees, each with 24 object levels chained through "child"; the innermost child becomes
    // the string "leaf".
    for (int t = 0; t < 1500; ++t) {
        JsonValue* node = &doc["trees"][static_cast<size_t>(t)];
        for (int depth = 0; depth < 24; ++depth) {
            (*node)["depth"] = depth;
            (*node)["kind"] = depth % 2 ? "branch" : "node";
            (*node)["enabled"] = rng() % 2 == 0;
            (*node)["weight"] = static_cast<double>(rng() % 1000) / 8;
            (*node)["meta"]["label"] = ("n" + std::to_string(rng() % 100000)).c_str();
            // Moves down one level, so the next pass writes into the child just made.
            node = &(*node)["child"];
        }
        *node = "leaf";
    }
    return doc.toString(true);
}

// 100,000 longitude/latitude pairs with six decimals in rings of 1000,
// on one line: small arrays, one after the other.
std::string ringsDocument() {
    // Coordinates are drawn as whole millionths of a degree, so the six-decimal text is exact and
    // its formatting does not rely on floating-point output.
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> lon(-180000000, 180000000);
    std::uniform_int_distribution<int> lat(-90000000, 90000000);
    auto append = [](std::string& text, int micro) {
        char digits[32];
        // The sign is printed apart from the digits. For example, -1234567 becomes "-1.234567",
        // and -500000 becomes "-0.500000", keeping the minus sign that the integer part 0 alone
        // would lose.
        unsigned magnitude = static_cast<unsigned>(micro < 0 ? -micro : micro);
        std::snprintf(digits, sizeof digits, "%s%u.%06u", micro < 0 ? "-" : "", magnitude / 1000000,
                      magnitude % 1000000);
        text += digits;
    };
    // Written by hand with a blank after every ":" and ",", which the parsers must skip.
    std::string text = "{\"type\": \"MultiPolygon\", \"coordinates\": [";
    for (int ring = 0; ring < 100; ++ring) {
        text += ring ? ", [" : "[";
        for (int p = 0; p < 1000; ++p) {
            text += p ? ", [" : "[";
            append(text, lon(rng));
            text += ", ";
            append(text, lat(rng));
            text += "]";
        }
        text += "]";
    }
    text += "]}";
    return text;
}

// 100,000 entries of five short members, one entry per line, the keys not
// in byte order.
std::string indexDocument() {
    std::mt19937 rng(5);
    const char* const kinds[] = {"mesh", "texture", "shader", "sound", "font"};
    std::string text = "[\n";
    char line[160];
    for (int e = 0; e < 100000; ++e) {
        // Every entry after the first starts with ",\n". Entry 7 reads, for example, "  {"id": 7,
        // "path": "dNN/f00007.bin", ...}", with a random directory number. The 160-byte buffer
        // holds the longest such line.
        std::snprintf(line, sizeof line,
                      "%s  {\"id\": %d, \"path\": \"d%02u/f%05d.bin\", \"size\": %u, \"kind\": \"%s\", "
                      "\"ok\": %s}",
                      e ? ",\n" : "", e, static_cast<unsigned>(rng() % 100), e,
                      static_cast<unsigned>(rng() % 1000000), kinds[rng() % 5], rng() % 8 ? "true" : "false");
        text += line;
    }
    text += "\n]\n";
    return text;
}

// All five documents are built once, at the first call. Every benchmark calls this before its
// timed loop, so generation time is never measured.
const std::string& document(int which) {
    static const std::string docs[] = {coordinatesDocument(), recordsDocument(), nestedDocument(),
                                       ringsDocument(), indexDocument()};
    return docs[which];
}

void setLabel(benchmark::State& state, int which) {
    static const char* const names[] = {"coordinates", "records", "nested", "rings", "index"};
    // The label shows the shape and its size in whole KiB (integer division).
    state.SetLabel(std::string(names[which]) + " " + std::to_string(document(which).size() / 1024) + " KiB");
}

void parseQel(benchmark::State& state) {
    const std::string& text = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh value each iteration, so building the tree and freeing it at the end of the
        // iteration are both timed.
        JsonValue v;
        v.parse(text.c_str(), qel::throwOnError);
        benchmark::DoNotOptimize(v);
    }
    // Throughput counts the input text once per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    setLabel(state, static_cast<int>(state.range(0)));
}

void parseRapidJson(benchmark::State& state) {
    const std::string& text = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.c_str());
        if (d.HasParseError()) {
            // Marks the case as errored. The loop still goes on to the next iteration.
            state.SkipWithError("parse error");
        }
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    setLabel(state, static_cast<int>(state.range(0)));
}

void parseRapidJsonFullPrecision(benchmark::State& state) {
    const std::string& text = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document d;
        // This flag makes rapidjson convert doubles exactly instead of by its faster default, so
        // the coordinates shape is compared fairly with exact parsers.
        d.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    setLabel(state, static_cast<int>(state.range(0)));
}

void parseNlohmann(benchmark::State& state) {
    const std::string& text = document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    setLabel(state, static_cast<int>(state.range(0)));
}

void writeQel(benchmark::State& state) {
    JsonValue v;
    // Parsing happens once, outside the timed loop, so only writing is measured.
    v.parse(document(static_cast<int>(state.range(0))).c_str(), qel::throwOnError);
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        v.toString(out, true);
        // Bytes are counted from the output, which can differ in size from the input text.
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    setLabel(state, static_cast<int>(state.range(0)));
}

void writeQelIndented(benchmark::State& state) {
    JsonValue v;
    v.parse(document(static_cast<int>(state.range(0))).c_str(), qel::throwOnError);
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        // The false flag gives the indented form, whose longer output raises the byte count.
        v.toString(out, false);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    setLabel(state, static_cast<int>(state.range(0)));
}

void writeRapidJson(benchmark::State& state) {
    rapidjson::Document d;
    d.Parse(document(static_cast<int>(state.range(0))).c_str());
    size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer each iteration, so its allocation is timed, as the string returned by dump
        // is below.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        bytes += buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    setLabel(state, static_cast<int>(state.range(0)));
}

void writeNlohmann(benchmark::State& state) {
    nlohmann::json j = nlohmann::json::parse(document(static_cast<int>(state.range(0))));
    size_t bytes = 0;
    for (auto _ : state) {
        // dump() with no indent argument produces compact text.
        std::string out = j.dump();
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    setLabel(state, static_cast<int>(state.range(0)));
}

// Must equal the number of entries in the docs and names arrays, since DenseRange(0, 4) passes
// each shape index from 0 to 4.
const int kShapes = 5;

// Each library and shape forms its own case. For example, parseQel/3 parses the rings document.
BENCHMARK(parseQel)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(parseRapidJson)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(parseRapidJsonFullPrecision)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(parseNlohmann)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeQel)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeQelIndented)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeRapidJson)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeNlohmann)->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which reads Google Benchmark's command-line flags and runs every case registered
// above.
BENCHMARK_MAIN();
