// The service interfaces are fixed tables of virtual operations: these tests
// pin every operation's slot, the destructor pair included.
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "backgroundtaskcallback.h"
#include "benchmarkservice.h"
#include "benchmarkservicecallback.h"

namespace {

using Slots = std::vector<long>;

// The virtual-table slot of a virtual operation: on this platform's C++ ABI a
// pointer to a virtual member holds 1 + the slot's byte offset.
template <typename Member>
long slotOf(Member member) {
    // On the Itanium C++ ABI a member-function pointer is two words: a function word and a
    // this-adjustment. Other layouts fail to compile here.
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "two-word member pointer");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    // A remainder other than 1 means the pointer does not hold a virtual offset.
    EXPECT_EQ(1, words[0] % static_cast<std::ptrdiff_t>(sizeof(void*))) << "not a virtual operation";
    // Integer division drops the added 1. With 8-byte pointers, slot 3 is stored as 1 + 24 = 25,
    // and 25 / 8 gives 3.
    return static_cast<long>(words[0] / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// Both ends are included, so range(0, 24) has 25 slots.
Slots range(long first, long last) {
    Slots slots;
    for (long slot = first; slot <= last; ++slot) {
        slots.push_back(slot);
    }
    return slots;
}

// The 25 command operations take slots 0 to 24, and the 15 getters from getTestsPointer to
// getProperty take 27 to 41.
TEST(InterfaceLayoutTest, BenchmarkServiceHasTheDestructorBetweenCommandsAndGetters) {
    using S = BenchmarkService;
    const Slots slots = {
        slotOf(&S::release),
        slotOf(&S::setProperty),
        slotOf(&S::processEvents),
        slotOf(&S::start),
        slotOf(&S::stop),
        slotOf(&S::setGroupSelection),
        slotOf(&S::setTestSelection),
        slotOf(&S::toggleAllTestSelection),
        slotOf(&S::selectConfiguration),
        slotOf(&S::setCustomResolution),
        slotOf(&S::setCustomBrightness),
        slotOf(&S::setEndlessTestRun),
        slotOf(&S::runAllTests),
        slotOf(&S::runSelectedTests),
        slotOf(&S::loadTest),
        slotOf(&S::runTest),
        slotOf(&S::stopTests),
        slotOf(&S::skipTest),
        slotOf(&S::acceptSynchronization),
        slotOf(&S::clearResults),
        slotOf(&S::login),
        slotOf(&S::logout),
        slotOf(&S::signUp),
        slotOf(&S::setLogoutOnClose),
        slotOf(&S::setHideDesktopDevices),
        // the complete and deleting destructors take slots 25 and 26
        slotOf(&S::getTestsPointer),
        slotOf(&S::getConfigurationsPointer),
        slotOf(&S::getSessionsPointer),
        slotOf(&S::getBestResultsPointer),
        slotOf(&S::getResultForSessionPointer),
        slotOf(&S::getResultDetailsPointer),
        slotOf(&S::getChartPointer),
        slotOf(&S::getChartJson),
        slotOf(&S::getCompareResultsPointer),
        slotOf(&S::getDuelResultsPointer),
        slotOf(&S::getSystemInfoPointer),
        slotOf(&S::getSystemInfoAttributesPointer),
        slotOf(&S::getAvailableLanguagesPointer),
        slotOf(&S::translate),
        slotOf(&S::getProperty),
    };
    Slots expected = range(0, 24);
    const Slots getters = range(27, 41);
    expected.insert(expected.end(), getters.begin(), getters.end());
    EXPECT_EQ(expected, slots);
}

// In each callback interface the destructor pair takes slots 0 and 1, so the first operation sits
// at slot 2.
TEST(InterfaceLayoutTest, CallbackInterfacesFollowTheirDestructors) {
    using T = BackgroundTaskCallback;
    const Slots taskSlots = {
        slotOf(&CursorUpdateCallback::postUpdate),
        slotOf(&T::reportError),
        slotOf(&T::initializationFinished),
        slotOf(&T::synchronizationFinished),
        slotOf(&T::updateInitMessage),
        slotOf(&T::updateSyncProgress),
        slotOf(&T::loggedIn),
        slotOf(&T::loggedOut),
        slotOf(&T::signedUp),
        slotOf(&T::showMessage),
        slotOf(&T::showResults),
        slotOf(&T::sessionFinished),
        slotOf(&T::createContext),
        slotOf(&T::testLoaded),
        slotOf(&T::updateDictionary),
    };
    // CursorUpdateCallback::postUpdate must be at slot 2, and the 14 operations of T that follow
    // fill 3 to 16.
    EXPECT_EQ(range(2, 16), taskSlots);

    using U = BenchmarkServiceCallback;
    const Slots uiSlots = {
        slotOf(&U::dictionaryChanged), slotOf(&U::showError),     slotOf(&U::showMessage),
        slotOf(&U::showInitMessage),   slotOf(&U::askSync),       slotOf(&U::showSyncProgress),
        slotOf(&U::serviceReady),      slotOf(&U::loggedIn),      slotOf(&U::loggedOut),
        slotOf(&U::signedUp),          slotOf(&U::createContext), slotOf(&U::testLoaded),
        slotOf(&U::showResults),       slotOf(&U::wakeUp),
    };
    // The 14 operations of U fill slots 2 to 15, right after the destructor pair.
    EXPECT_EQ(range(2, 15), uiSlots);
}

}  // namespace
