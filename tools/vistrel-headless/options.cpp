/*
 * Turns the command line into an Options record and fills in the defaults. parseOptions reads argv
 * once, left to right: a bare flag sets its bool, and a value option takes the next argument and
 * checks it through qel::readFolder, splitList or qel::readWholeNumber. The first problem stops
 * the walk and returns false. VISTREL_PLAY_MS and the standard folders are consulted only after
 * the loop, and only for what the command line left empty. systemLocaleName is separate from this
 * and shares only the environment helper.
 */
#include "options.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "optionreader.h"
#include "playtimecap.h"
#include "standardlocation.h"

// The 86400000 in this text is the bound that --play-ms takes from tfw::kMaxPlayTimeMs, but
// nothing in code ties them, so a change to one needs the same change to the other.
const char* const kUsage =
    "usage: vistrel-headless [OPTION]...\n"
    "Runs the benchmark tests without a window and prints their results.\n"
    "\n"
    "  --basepath DIR, -b DIR  plug-ins in DIR/plugins, pictures in DIR/images (default:\n"
    "                          the program's folder, its parent when that is a bin folder)\n"
    "  --appdata DIR           results database, settings and the log file\n"
    "                          vistrel-headless.log (default: the program's data folder)\n"
    "  --cache DIR             the synchronised folder goes to DIR/synchronized (default:\n"
    "                          the program's cache folder)\n"
    "  --tests ID,ID           the tests to run (default: every test of this machine's list\n"
    "                          but those that run alone); a test that runs alone is named\n"
    "                          by itself\n"
    "  --play-ms N             play each test N milliseconds at most, N from 1 to 86400000\n"
    "                          (default: VISTREL_PLAY_MS when set, else each test's own time)\n"
    "  --decline-sync          answer a download question with no, which stops the service\n"
    "  --list-sessions         print the stored sessions and their results, run nothing\n"
    "  --verbose               the log on standard error too\n"
    "  --help, -h              this text\n"
    "\n"
    "Exit status:\n"
    "  0  every selected test ended OK, or INCOMPATIBLE on this machine\n"
    "  1  a test ended FAILED or CANCELLED, or the download was declined and nothing ran\n"
    "  2  a fatal error: a bad command line or VISTREL_PLAY_MS, --tests refused, a fatal\n"
    "     service error, standard output that could not be written\n"
    "  129, 130, 143  stopped by SIGHUP, SIGINT (Ctrl+C) or SIGTERM: a running test ends\n"
    "     CANCELLED (one stopped between its load and its run stores nothing) and the\n"
    "     session's table is printed; a second signal ends the program at once\n";

namespace {

// An unset variable and a set-but-empty one both give "", so callers cannot tell them apart.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The program's folder, its parent when it is a "bin" folder; not cleaned.
std::string defaultBasePath() {
    std::error_code error;
    // With the error_code overload a failed read gives an empty path, and the result is then the
    // empty string.
    std::string directory = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    const std::string bin = "/bin";
    // "/opt/vistrel/bin" becomes "/opt/vistrel/bin/.." and so names "/opt/vistrel"; "/opt/cabin"
    // is left alone because the leading slash is part of the match.
    if (directory.size() >= bin.size() &&
        directory.compare(directory.size() - bin.size(), bin.size(), bin) == 0) {
        directory += "/..";
    }
    return directory;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    // Empty items are dropped, so "a,,b," gives {"a", "b"} and "," gives nothing, which
    // parseOptions refuses; spaces are kept, so " a" stays " a".
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

}  // namespace

std::string systemLocaleName() {
    std::string name;
    // The first variable that is set and not empty wins, so LC_ALL overrides LC_MESSAGES, which
    // overrides LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = environment(variable);
        if (!name.empty()) {
            break;
        }
    }
    // Cuts at the codeset or the modifier, so "de_DE@euro" gives "de_DE"; with neither present,
    // npos keeps the whole name.
    name = name.substr(0, name.find_first_of(".@"));
    return name.empty() || name == "POSIX" ? "C" : name;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag given twice is simply set twice; it never takes a value.
        bool* flag = arg == "--decline-sync"    ? &options.declineSync
                     : arg == "--list-sessions" ? &options.listSessions
                     : arg == "--verbose"       ? &options.verbose
                     : arg == "--help" || arg == "-h" ? &options.help
                                                      : nullptr;
        if (flag != nullptr) {
            *flag = true;
            continue;
        }
        // A value option given twice keeps the later value, and a later --tests replaces the
        // earlier list instead of adding to it.
        const bool takesValue = arg == "--basepath" || arg == "-b" || arg == "--appdata" || arg == "--cache" ||
                                arg == "--tests" || arg == "--play-ms";
        if (!takesValue) {
            problem = "unknown option " + arg;
            return false;
        }
        // An option at the end of the line, such as a trailing "--tests", has no value to take.
        if (i + 1 >= argc) {
            problem = arg + " needs a value";
            return false;
        }
        // The value is consumed even when it looks like an option, so "--tests --verbose" makes
        // "--verbose" the test list.
        const std::string value = argv[++i];
        std::string* folder = arg == "--basepath" || arg == "-b" ? &options.basePath
                              : arg == "--appdata"               ? &options.appData
                              : arg == "--cache"                 ? &options.cache
                                                                 : nullptr;
        if (folder != nullptr) {
            // readFolder either stores the checked folder or writes the problem, as the tests
            // show: an empty value is refused, and an absolute path comes back normalised.
            if (!qel::readFolder(arg, value, *folder, problem)) {
                return false;
            }
        } else if (arg == "--tests") {
            options.tests = splitList(value);
            if (options.tests.empty()) {
                problem = "--tests needs at least one test id";
                return false;
            }
        } else {
            int64_t playMs = 0;
            // Only plain decimal digits in range pass, as the tests show: "0", "+250", "0250" and
            // " 250" are all refused. The number is stored back as its decimal text.
            if (!qel::readWholeNumber(arg, value, 1, tfw::kMaxPlayTimeMs, playMs, problem)) {
                return false;
            }
            options.playMs = std::to_string(playMs);
        }
    }
    // The engine plug-in would fail every test on a variable it cannot read;
    // --play-ms replaces it.
    if (options.playMs.empty()) {
        // readPlayTimeCap refuses a malformed variable with its own message. A cap that is not
        // above zero, as for a set but empty variable, leaves playMs empty, so each test plays its
        // own time.
        int64_t cap = 0;
        if (!tfw::readPlayTimeCap(cap, problem)) {
            return false;
        }
        if (cap > 0) {
            options.playMs = std::to_string(cap);
        }
    }
    // Defaults are filled only after the loop and do not go through readFolder's checks.
    if (options.basePath.empty()) {
        options.basePath = defaultBasePath();
    }
    if (options.appData.empty()) {
        options.appData = writableLocation(StandardLocation::Data);
    }
    if (options.cache.empty()) {
        options.cache = writableLocation(StandardLocation::Cache);
    }
    return true;
}
