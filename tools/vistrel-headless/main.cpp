// vistrel-headless: drives the benchmark service the way the main window
// does, without a window: start-up and synchronisation, then the chosen tests
// in OpenGL contexts on pbuffers, then the session's results read back through
// the service's cursors. Standard output tells the user what happens; the log
// goes to vistrel-headless.log in the data folder (and with --verbose to
// standard error).
#include <Poco/File.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchmarkexception.h"
#include "benchmarkservice.h"
#include "communitydatagateway.h"
#include "console.h"
#include "controlcharacters.h"
#include "datafolderplace.h"
#include "dictionary.h"
#include "errorkeys.h"
#include "exceptiontext.h"
#include "format.h"
#include "headlessui.h"
#include "instancelock.h"
#include "linuxruntimeinfo.h"
#include "log.h"
#include "logsinks.h"
#include "options.h"
#include "playtimecap.h"
#include "programproperties.h"
#include "results.h"
#include "runreport.h"
#include "standarddescriptors.h"
#include "stopsignals.h"

namespace {

// The log file beside the window program's "vistrel_gl.log".
const char* const kLogFile = "/vistrel-headless.log";

// The log on standard error, the user's terminal, with its control
// characters replaced as the console's texts are.
class TerminalLogSink : public qel::log::Sink {
public:
    void write(const qel::log::Record& record) override {
        std::fputs((qel::replaceControls(record.line(), qel::Controls::Terminal) + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
};

// What runs: the tests to run and those of the wanted ones that cannot run
// here. Empty `refusal` when the wish can be met.
struct Selection {
    std::vector<ListedTest> run;
    std::vector<ListedTest> incompatible;
    std::string refusal;
};

Selection chooseTests(const std::vector<ListedTest>& listed, std::vector<std::string> wanted) {
    Selection selection;
    if (wanted.empty()) {
        // The whole list but the tests that run alone, as the window's
        // "run all" does.
        for (const ListedTest& test : listed) {
            if (!test.runAlone) {
                (test.runnable ? selection.run : selection.incompatible).push_back(test);
            }
        }
        return selection;
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::string names;
    for (const ListedTest& test : listed) {
        names += (names.empty() ? "" : ", ") + test.id;
    }
    for (const std::string& id : wanted) {
        const auto found =
            std::find_if(listed.begin(), listed.end(), [&](const ListedTest& test) { return test.id == id; });
        if (found == listed.end()) {
            selection.refusal = id + " is not in this machine's test list; it has " + names;
            return selection;
        }
        if (found->runAlone && wanted.size() > 1) {
            selection.refusal = id + " runs alone: name no other test with it";
            return selection;
        }
        (found->runnable ? selection.run : selection.incompatible).push_back(*found);
    }
    return selection;
}

// The user's standard output, as a stream of its own; standard output itself
// then appends to the log file. Libraries that log to standard output (the
// synchronisation library carries a logger of its own) so end up in the log,
// not among the lines the user reads. Null when the file cannot be opened.
std::FILE* detachStandardOutput(const std::string& logPath) {
    std::fflush(stdout);
    const int log = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log < 0) {
        return nullptr;
    }
    const int user = ::dup(STDOUT_FILENO);
    std::FILE* out = user >= 0 ? ::fdopen(user, "w") : nullptr;
    if (out == nullptr || ::dup2(log, STDOUT_FILENO) < 0) {
        ::close(log);
        if (out != nullptr) {
            std::fclose(out);
        }
        return nullptr;
    }
    ::close(log);
    return out;
}

// Says that standard output could not be written; the exit status for it.
int outputFailed(int error) {
    qel::reportOutputFailure("vistrel-headless", error);
    return 2;
}

// The title of one of the service's errors in the user's language, for a
// failure before the service runs.
std::string errorTitle(const std::string& key) {
    Dictionary dictionary;
    dictionary.loadFromResources();
    dictionary.setLanguage(systemLocaleName());
    return dictionary.translate((key + "Title").c_str());
}

std::string translated(BenchmarkService& service, const std::string& key) {
    return service.translate(key.c_str());
}

// The heading and table of a stored session, with the results of tests that
// `listed` lacks and a count of the results that cannot be read;
// `incompatible` adds the tests that could not run. True when every result
// is OK.
bool printSession(Console& console, HeadlessUi& ui, BenchmarkService& service, DataGateway& store,
                  const StoredSession& session, const std::vector<ListedTest>& listed,
                  const std::vector<ListedTest>& incompatible) {
    std::vector<ResultRow> rows = sessionResults(ui, service, session.id);
    const UnlistedResults unlisted = unlistedResults(store, session.id, listed);
    rows.insert(rows.end(), unlisted.rows.begin(), unlisted.rows.end());
    console.line("Session " + session.title + " (" + session.configuration + ")" +
                 (session.finished ? "" : " not finished"));
    for (const std::string& line :
         resultsTable(rows, incompatible, [&](const std::string& key) { return translated(service, key); })) {
        console.line(line);
    }
    if (unlisted.unreadable > 0) {
        console.line(unreadableLine(unlisted.unreadable));
    }
    return unlisted.unreadable == 0 &&
           std::all_of(rows.begin(), rows.end(), [](const ResultRow& row) { return row.status == 1; });
}

int drive(Console& console, HeadlessUi& ui, BenchmarkService& service, const Options& options) {
    service.start();
    ui.pump([&] { return ui.ready() || ui.declined(); });
    // A stop signal outside a session ends the program where it is.
    if (ui.signalStatus() != 0) {
        return 0;
    }
    if (ui.failure() != 0) {
        return ui.failure();
    }
    if (ui.declined()) {
        return 1;
    }
    // The session tables read what the result cursors leave out from the
    // results database itself, which the service has opened by now.
    CommunityDataGateway store;
    store.open(options.appData);
    const std::vector<ListedTest> listed = listedTests(ui, service);
    if (options.listSessions) {
        // Listing runs nothing: old failures do not make it fail.
        for (const StoredSession& session : storedSessions(store)) {
            if (ui.signalStatus() != 0) {
                break;
            }
            printSession(console, ui, service, store, session, listed, {});
        }
        return ui.failure();
    }
    if (ui.signalStatus() != 0) {
        return 0;
    }

    const Selection selection = chooseTests(listed, options.tests);
    if (!selection.refusal.empty()) {
        console.error("vistrel-headless: --tests: " + selection.refusal);
        return 2;
    }
    if (selection.run.empty() && selection.incompatible.empty()) {
        console.line("This machine's test list is empty");
        return 0;
    }
    const StartedSession started(store);
    ui.expectSession();
    if (options.tests.empty()) {
        service.runAllTests();
    } else {
        // Named tests that cannot run here are said so at once; the whole
        // list's are in the table.
        for (const ListedTest& test : selection.incompatible) {
            console.line(translated(service, test.id) +
                         " ... INCOMPATIBLE: " + translated(service, test.incompatibility));
        }
        if (selection.run.empty()) {
            return 0;
        }
        for (const ListedTest& test : listed) {
            const bool wanted = std::any_of(selection.run.begin(), selection.run.end(),
                                            [&](const ListedTest& run) { return run.id == test.id; });
            service.setTestSelection(test.id.c_str(), wanted);
        }
        service.runSelectedTests();
    }

    RunReport report(console, ui, service, started, static_cast<int>(selection.run.size()));
    ui.setAfterEvents([&] { report.update(); });
    ui.pump([&] { return ui.resultsShown(); });
    ui.setAfterEvents(nullptr);
    if (ui.failure() != 0) {
        return ui.failure();
    }
    report.finish();
    const std::optional<StoredSession> session = started.find();
    if (!session) {
        console.error("vistrel-headless: no session was stored");
        return 2;
    }
    const bool allOk = printSession(console, ui, service, store, *session, listed, selection.incompatible);
    return ui.failure() != 0 ? ui.failure() : (allOk ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    qel::ensureStandardDescriptors();
    // Never destroyed: lines logged while the program shuts down still reach
    // the sinks, and nothing reaches standard output.
    auto* logger = new qel::log::Logger;
    auto* file = new qel::LogSinkFile(nullptr, false);
    file->setLevel(qel::log::eInfo);
    logger->addSink(file);
    qel::log::setLogger(logger);

    Options options;
    std::string problem;
    if (!parseOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "vistrel-headless: %s\n%s",
                     qel::replaceControls(problem, qel::Controls::Terminal).c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return qel::flushStandardOutput("vistrel-headless") ? 0 : 2;
    }
    if (options.verbose) {
        auto* errors = new TerminalLogSink;
        errors->setLevel(qel::log::eInfo);
        logger->addSink(errors);
    }
    if (!options.playMs.empty()) {
        // The engine plug-in's cap on each test's play time.
        setenv(tfw::kPlayTimeCapVariable, options.playMs.c_str(), 1);
    }

    try {
        // The service refuses it too, but the lock and the log below would
        // already be written into the synchronised folder.
        refuseDataFolderInSyncFolder(options.appData, synchronizedFolder(options.cache));
        Poco::File(options.appData).createDirectories();
        // One program per data folder; listing the sessions only reads and
        // may share it. Taken before the log file, which a start truncates:
        // a listing beside a running program appends to that program's log.
        InstanceLock dataFolderLock(options.appData);
        if (dataFolderLock.isBusy() && !options.listSessions) {
            std::fputs("vistrel-headless: Vistrel GL is already running\n", stderr);
            return 2;
        }
        const std::string logPath = options.appData + kLogFile;
        file->setPath(logPath.c_str(), !dataFolderLock.isBusy());
        std::FILE* out = detachStandardOutput(logPath);
        if (out == nullptr) {
            std::fprintf(stderr, "vistrel-headless: cannot write the log file %s\n", logPath.c_str());
            return 2;
        }
        Console console(out, stderr);
        HeadlessUi ui(console);
        StopSignals stopSignals([&ui](int signal) { ui.interrupt(signal); });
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
        const int status = drive(console, ui, *service, options);
        service.reset();
        if (ui.signalStatus() != 0) {
            return ui.signalStatus();
        }
        // The results are stored; only what the user reads about them is lost.
        if (console.outputError() != 0) {
            const int failed = outputFailed(console.outputError());
            return status == 2 ? status : failed;
        }
        return status;
    } catch (const std::exception& e) {
        const auto* refusal = dynamic_cast<const BenchmarkException*>(&e);
        const std::string text = exceptionText(e);
        qel::log::write(qel::log::eError, qel::format("%s") % text);
        std::fprintf(stderr, "vistrel-headless: %s: %s\n",
                     errorTitle(refusal != nullptr ? refusal->key : ErrorKeys::InternalError).c_str(),
                     qel::replaceControls(text, qel::Controls::Terminal).c_str());
        return 2;
    }
}
