#pragma once

#include <string>

// The error keys of BenchmarkException. Each is a dictionary key prefix: the
// user interface shows key + "Title" and key + "Body". Keys no code raises
// stay defined because the localization files carry their texts.
namespace ErrorKeys {

// Every task failure that is not a BenchmarkException; always fatal.
inline constexpr const char* InternalError = "InternalError";
inline constexpr const char* AlreadyRunning = "AlreadyRunning";
// The results database could not be written even on a second try.
inline constexpr const char* DatabaseError = "DatabaseError";
// Not fatal: an unreadable results database was kept aside under the name
// the message gives, and a fresh one made.
inline constexpr const char* DatabaseSetAside = "DatabaseSetAside";
// Fatal at start-up: the data folder is the synchronised folder or lies in
// it, where the synchronisation would delete its files.
inline constexpr const char* DataFolderInSyncFolder = "DataFolderInSyncFolder";
inline constexpr const char* NetworkError = "NetworkError";
// The server rejects this version at the handshake.
inline constexpr const char* OutdatedDialog = "OutdatedDialog";
inline constexpr const char* UsernameTakenDialog = "UsernameTakenDialog";
inline constexpr const char* EmailTakenDialog = "EmailTakenDialog";
inline constexpr const char* InvalidEmailDialog = "InvalidEmailDialog";
inline constexpr const char* InvalidCredentials = "InvalidCredentials";
inline constexpr const char* SyncErrorDialog = "SyncErrorDialog";
inline constexpr const char* BenchmarkError = "BenchmarkError";
// Also the error text stored with a result whose engine cannot be created.
inline constexpr const char* STATUS_CANNOT_CREATE_TEST = "STATUS_CANNOT_CREATE_TEST";
inline constexpr const char* FocusLost = "FocusLost";
// A battery test while the battery is charging or full.
inline constexpr const char* BatteryConnected = "BatteryConnected";
inline constexpr const char* PrimaryScreen = "PrimaryScreen";

// The user's own mistakes in an account request (a wrong password, a name or
// address already taken, a malformed address): the dialog tells the user,
// and the log notes them as information, not as faults of the program.
inline bool isUserMistake(const std::string& key) {
    return key == UsernameTakenDialog || key == EmailTakenDialog || key == InvalidEmailDialog ||
           key == InvalidCredentials;
}

}  // namespace ErrorKeys
