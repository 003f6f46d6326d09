#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Defined dynamic symbols of the built library, by mangled name.
std::set<std::string> exportedSymbols(const std::string& library) {
    const std::string command = "nm -D --defined-only '" + library + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, n);
    }
    std::set<std::string> symbols;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            symbols.insert(name);
        }
    }
    return symbols;
}

// replo::ReploFactory::createSync(std::string const&, std::string const&)
const char kCreateSync[] =
    "_ZN5replo12ReploFactory10createSyncERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_";

TEST(Exports, OnlyTheFactoryTheInterfaceAndTheRecordDestructorAreVisible) {
    const std::set<std::string> symbols = exportedSymbols(REPLO_LIBRARY_FILE);
    const std::set<std::string> required = {
        kCreateSync,
        "_ZTIN5replo5ReploE",      // typeinfo
        "_ZTVN5replo5ReploE",      // vtable
        "_ZN5replo5ReploD0Ev",     // deleting destructor
        "_ZN5replo5ReploD1Ev",     // complete destructor
        "_ZN5replo8SyncInfoD1Ev",  // complete destructor
    };
    // The compiler may also emit these names for the same code.
    std::set<std::string> allowed = required;
    allowed.insert({"_ZTSN5replo5ReploE", "_ZN5replo5ReploD2Ev", "_ZN5replo8SyncInfoD2Ev"});

    for (const std::string& symbol : symbols) {
        EXPECT_EQ(allowed.count(symbol), 1u) << "unexpected export " << symbol;
    }
    for (const std::string& symbol : required) {
        EXPECT_EQ(symbols.count(symbol), 1u) << "missing export " << symbol;
    }
}

}  // namespace
