#pragma once

#include <map>
#include <string>
#include <vector>

#include "json/jsonvalue.h"

namespace tovira {

// The answers the services give, read from a JSON settings file. Members:
// "sync_hosts" (list of index addresses), and one object per call named
// "handshake", "device_info", "login", "logout" or "register" with "code" (a
// number, or a list used in order whose last code then stays) and "text";
// "handshake" also takes "message" and "message_timestamp", "device_info" a
// "reply" object.
class Settings {
public:
    // TOVIRA_SETTINGS when set, else dataPath + "/tovira.json". A missing
    // file gives the defaults; anything but a regular file of at most 1 MiB,
    // and a file that cannot be read or parsed, sets problem naming it.
    void load(const std::string& dataPath);

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

    // The hosts, or none with `problem` naming the first entry that is not
    // a string.
    std::vector<std::string> syncHosts(std::string& problem) const;
    int nextCode(const std::string& call);
    // A string member of the call's object, empty when absent.
    std::string text(const std::string& call, const char* member) const;
    // The device-info reply as compact JSON; "{}" by default.
    std::string reply() const;

private:
    // Reading through the non-const accessors would insert members.
    const qel::JsonValue& constDocument() const { return document_; }

    qel::JsonValue document_;
    std::map<std::string, size_t> calls_;
    std::string path_;
    std::string problem_;
};

}  // namespace tovira
