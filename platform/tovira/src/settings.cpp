/*
 * Loads the settings file that scripts the service answers and reads per-call values from it. load
 * picks the path, reads at most 1 MiB through readSmallFile, and keeps the parsed object in
 * document_ or records problem_; a missing file leaves a null document, so every lookup falls back
 * to its default. nextCode keeps a per-call counter in calls_ that load resets.
 */
#include "settings.h"

#include <cerrno>
#include <cstdlib>

#include "error.h"
#include "controlcharacters.h"
#include "stream/smallfile.h"

namespace tovira {

namespace {

// Far above any settings file; the answers are a few lines of JSON.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

}  // namespace

void Settings::load(const std::string& dataPath) {
    // Everything from a previous load is dropped first, so a failed reload never serves the old
    // answers.
    document_.setNull();
    calls_.clear();
    problem_.clear();
    const char* named = std::getenv("TOVIRA_SETTINGS");
    path_ = named != nullptr && *named != '\0' ? std::string(named) : dataPath + "/tovira.json";

    // The path may come from the environment: a FIFO would hold start-up
    // for a writer, /dev/zero would be read until memory runs out.
    qel::Error error;
    const std::string text = qel::readSmallFile(path_, kMaxSettingsBytes, error);
    // Only a missing file is silent; every other read error becomes problem_.
    if (error.isSet() && error.code() == ENOENT) {
        return;
    }
    qel::JsonValue document;
    if (!error.isSet()) {
        document.parse(text.c_str(), error);
    }
    if (error.isSet()) {
        problem_ = "settings file " + path_ + " unusable: " + error.message();
    } else if (!document.isObject()) {
        problem_ = "settings file " + path_ + " holds no JSON object";
    } else {
        // Only a JSON object replaces the null document.
        document_.swap(document);
    }
}

std::vector<std::string> Settings::syncHosts(std::string& problem) const {
    std::vector<std::string> hosts;
    const qel::JsonValue& list = constDocument()["sync_hosts"];
    // A missing sync_hosts, or one that is not an array, gives no hosts and no problem.
    for (size_t i = 0; list.isArray() && i < list.size(); ++i) {
        if (!list[i].isString()) {
            // Entries count from 1: in ["a", 7] the 7 is entry 2.
            problem = "sync_hosts entry " + std::to_string(i + 1) +
                      " is not a string: " + qel::excerpt(list[i].toString(true), 200);
            return std::vector<std::string>();
        }
        hosts.push_back(list[i].string());
    }
    return hosts;
}

int Settings::nextCode(const std::string& call) {
    const qel::JsonValue& code = constDocument()[call]["code"];
    if (!code.isArray()) {
        // A plain number is used on every call, with 0.0 as the fallback, which answer treats as
        // success.
        return static_cast<int>(code.number(0.0));
    }
    if (code.size() == 0) {
        return 0;
    }
    size_t& used = calls_[call];
    // The counter is held at the last entry: with [1, 4, 0] the calls get 1, 4, 0, then 0 from
    // then on.
    const size_t index = used < code.size() ? used : code.size() - 1;
    ++used;
    return static_cast<int>(code[index].number(0.0));
}

std::string Settings::text(const std::string& call, const char* member) const {
    return constDocument()[call][member].string("");
}

std::string Settings::reply() const {
    const qel::JsonValue& reply = constDocument()["device_info"]["reply"];
    // A reply that is not an object gives "{}".
    return reply.isObject() ? reply.toString(true) : std::string("{}");
}

}  // namespace tovira
