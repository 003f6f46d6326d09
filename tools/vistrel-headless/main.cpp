// vistrel-headless [--basepath DIR] [--appdata DIR] [--cache DIR]
//                  [--tests ID,ID] [--play-ms N] [--decline-sync] [--list-sessions]
//
// Drives the benchmark service the way the main window does, without a
// window: start-up and synchronisation, then the chosen tests in OpenGL
// contexts on pbuffers, then the session's results read back through the
// service's cursors. One line per service callback on standard output; the
// log goes to standard error. Exit status 2 after a fatal error, 1 after any
// other failure.
#include <Poco/File.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarkservice.h"
#include "cursor.h"
#include "format.h"
#include "headlessui.h"
#include "instancelock.h"
#include "linuxruntimeinfo.h"
#include "log.h"
#include "logsinks.h"
#include "programproperties.h"

namespace {

const char* const kUsage =
    "usage: vistrel-headless [--basepath DIR] [--appdata DIR] [--cache DIR] [--tests ID,ID]\n"
    "                        [--play-ms N] [--decline-sync] [--list-sessions]\n"
    "  --basepath DIR   plug-ins in DIR/plugins, pictures in DIR/images (default: the\n"
    "                   program's folder, its parent when that is a bin folder)\n"
    "  --appdata DIR    results database and settings (default: the program's data folder)\n"
    "  --cache DIR      the synchronised folder goes to DIR/synchronized (default: the\n"
    "                   program's cache folder)\n"
    "  --tests ID,ID    the tests to run (default: every test this machine can run)\n"
    "  --play-ms N      play each test N milliseconds at most\n"
    "  --decline-sync   answer a download question with no, which stops the service\n"
    "  --list-sessions  print the stored sessions and their results, run nothing\n";

// Where the program keeps its files, under the organisation and
// application names.
const char* const kApplicationFolder = "/Brasmel Ltd/Vistrel GL";

struct Options {
    std::string basePath;
    std::string appData;
    std::string cache;
    std::vector<std::string> tests;
    std::string playMs;
    bool declineSync = false;
    bool listSessions = false;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The standard writable location: $XDG_<kind>_HOME, else $HOME/<fallback>.
std::string standardLocation(const char* variable, const char* fallback) {
    std::string root = environment(variable);
    if (root.empty() || root.front() != '/') {
        root = environment("HOME") + "/" + fallback;
    }
    return root + kApplicationFolder;
}

// The program's folder, its parent when it is a "bin" folder; not cleaned.
std::string defaultBasePath() {
    std::error_code error;
    std::string directory = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    const std::string bin = "/bin";
    if (directory.size() >= bin.size() &&
        directory.compare(directory.size() - bin.size(), bin.size(), bin) == 0) {
        directory += "/..";
    }
    return directory;
}

// The absolute, cleaned form of a folder given on the command line.
std::string cleanPath(const std::string& path) {
    std::string clean = std::filesystem::absolute(path).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') {
        clean.pop_back();
    }
    return clean;
}

// The system locale's name, "en_US" from "en_US.UTF-8"; "C" when none is set.
std::string systemLocaleName() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = environment(variable);
        if (!name.empty()) {
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    return name.empty() || name == "POSIX" ? "C" : name;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--decline-sync") {
            options.declineSync = true;
            continue;
        }
        if (arg == "--list-sessions") {
            options.listSessions = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--basepath" || arg == "-b") {
            options.basePath = cleanPath(value);
        } else if (arg == "--appdata") {
            options.appData = cleanPath(value);
        } else if (arg == "--cache") {
            options.cache = cleanPath(value);
        } else if (arg == "--tests") {
            options.tests = splitList(value);
        } else if (arg == "--play-ms") {
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
                return false;
            }
            options.playMs = value;
        } else {
            return false;
        }
    }
    if (options.basePath.empty()) {
        options.basePath = defaultBasePath();
    }
    if (options.appData.empty()) {
        options.appData = standardLocation("XDG_DATA_HOME", ".local/share");
    }
    if (options.cache.empty()) {
        options.cache = standardLocation("XDG_CACHE_HOME", ".cache");
    }
    return true;
}

// Reads cells of the current row by column name.
class Row {
public:
    explicit Row(Cursor& cursor) : cursor_(cursor) {}

    int column(const char* name) {
        for (int i = 0; i < cursor_.getColumnCount(); ++i) {
            if (std::string(cursor_.getColumnName(i)) == name) {
                return i;
            }
        }
        return -1;
    }
    std::string text(const char* name) {
        const char* data = nullptr;
        size_t length = 0;
        cursor_.getString(column(name), &data, &length);
        return data != nullptr ? std::string(data, length) : std::string();
    }
    long long number(const char* name) { return cursor_.getLong(column(name)); }
    double real(const char* name) { return cursor_.getDouble(column(name)); }

private:
    Cursor& cursor_;
};

struct CursorCloser {
    void operator()(Cursor* cursor) const {
        if (cursor != nullptr) {
            cursor->close();
        }
    }
};
using CursorHandle = std::unique_ptr<Cursor, CursorCloser>;

// "OK" or "FAILED", test, score and unit, and the row's result text; a
// failed row also gives its reason.
void printResults(HeadlessUi& ui, BenchmarkService& service, long long sessionId) {
    CursorHandle results(service.getResultForSessionPointer(sessionId));
    ui.waitForRows(*results);
    Row row(*results);
    for (int i = 0; results->moveToPosition(i); ++i) {
        const bool ok = row.number("status") == 1;
        const std::string reason = ok ? std::string() : row.text("minor");
        std::printf("  %-6s %-32s %14.3f %-8s %s%s%s\n", ok ? "OK" : "FAILED", row.text("title").c_str(),
                    row.real("primaryScore"), row.text("primaryUnit").c_str(), row.text("major").c_str(),
                    reason.empty() ? "" : ": ", reason.c_str());
    }
    std::fflush(stdout);
}

struct SessionRow {
    long long id;
    std::string title;
    std::string configuration;
};

// The stored sessions, oldest first, without the best-results row.
std::vector<SessionRow> storedSessions(HeadlessUi& ui, BenchmarkService& service) {
    CursorHandle sessions(service.getSessionsPointer());
    ui.waitForRows(*sessions);
    Row row(*sessions);
    std::vector<SessionRow> rows;
    for (int i = 0; sessions->moveToPosition(i); ++i) {
        if (row.number("_id") >= 0) {
            rows.push_back(SessionRow{row.number("_id"), row.text("title"), row.text("configuration")});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const SessionRow& a, const SessionRow& b) { return a.id < b.id; });
    return rows;
}

void printSession(HeadlessUi& ui, BenchmarkService& service, const SessionRow& session) {
    std::printf("session %lld %s %s\n", session.id, session.title.c_str(), session.configuration.c_str());
    printResults(ui, service, session.id);
}

// Selects exactly the wanted tests; false, with a message, when one of them
// is missing from this machine's list or cannot run here.
bool selectTests(HeadlessUi& ui, BenchmarkService& service, const std::vector<std::string>& wanted) {
    CursorHandle tests(service.getTestsPointer());
    ui.waitForRows(*tests);
    Row row(*tests);
    std::set<std::string> missing(wanted.begin(), wanted.end());
    bool runnable = true;
    std::string listed;
    for (int i = 0; tests->moveToPosition(i); ++i) {
        const std::string id = row.text("title");
        listed += (listed.empty() ? "" : ",") + id;
        const bool selected = missing.erase(id) > 0;
        if (selected && row.number("isEnabled") == 0) {
            std::fprintf(stderr, "vistrel-headless: %s cannot run here: %s\n", id.c_str(),
                         row.text("incompatibilityText").c_str());
            runnable = false;
        }
        service.setTestSelection(id.c_str(), selected);
    }
    for (const std::string& id : missing) {
        std::fprintf(stderr, "vistrel-headless: no test %s in this machine's list\n", id.c_str());
        runnable = false;
    }
    if (!missing.empty()) {
        std::fprintf(stderr, "vistrel-headless: the list has %s\n", listed.c_str());
    }
    return runnable;
}

int drive(HeadlessUi& ui, BenchmarkService& service, const Options& options) {
    service.start();
    ui.pump([&] { return ui.ready() || ui.declined(); });
    if (ui.failure() != 0 || ui.declined()) {
        return ui.failure();
    }
    if (options.listSessions) {
        for (const SessionRow& session : storedSessions(ui, service)) {
            printSession(ui, service, session);
        }
        return ui.failure();
    }
    if (options.tests.empty()) {
        service.runAllTests();
    } else if (selectTests(ui, service, options.tests)) {
        service.runSelectedTests();
    } else {
        return 1;
    }
    ui.pump([&] { return ui.resultsShown(); });
    if (ui.failure() != 0) {
        return ui.failure();
    }
    const std::vector<SessionRow> sessions = storedSessions(ui, service);
    if (sessions.empty()) {
        std::fprintf(stderr, "vistrel-headless: no session was stored\n");
        return 1;
    }
    printSession(ui, service, sessions.back());
    return ui.failure();
}

}  // namespace

int main(int argc, char** argv) {
    qel::log::Logger logger;
    qel::LogSinkCerr sink;
    sink.setLevel(qel::log::eInfo);
    logger.addSink(&sink);
    qel::log::setLogger(&logger);

    Options options;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.playMs.empty()) {
        // The engine plug-in's cap on each test's play time.
        setenv("VISTREL_PLAY_MS", options.playMs.c_str(), 1);
    }

    try {
        Poco::File(options.appData).createDirectories();
        // One program per data folder; listing the sessions only reads and may share it.
        InstanceLock dataFolderLock(options.appData);
        if (dataFolderLock.isBusy() && !options.listSessions) {
            std::fputs("vistrel-headless: Vistrel GL is already running\n", stderr);
            return 2;
        }
        HeadlessUi ui;
        ui.setDeclineSync(options.declineSync);
        tfw::LinuxRuntimeInfo runtimeInfo;
        std::shared_ptr<BenchmarkService> service(createBenchmarkService(&ui, &runtimeInfo),
                                                  [](BenchmarkService* s) {
                                                      if (s != nullptr) {
                                                          s->release();
                                                      }
                                                  });
        ui.setService(service.get());
        setProgramProperties(
            *service, ProgramLocations{systemLocaleName(), options.appData, options.cache, options.basePath});
        const int status = drive(ui, *service, options);
        service.reset();
        return status;
    } catch (const std::exception& e) {
        qel::log::write(qel::log::eError, qel::format("%s") % e.what());
        return 1;
    }
}
