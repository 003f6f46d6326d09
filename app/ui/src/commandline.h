#pragma once

#include <QString>
#include <QStringList>

#include <string>

class BenchmarkService;

// The base directory of the configuration, plug-in and picture folders: the
// value of "basepath"/"b" when given, read as every program reads a folder
// option (made absolute and clean), else the program's folder, with "/.."
// appended when it ends in "/bin" and "/../Resources" when it ends in
// "MacOS". Unknown options and plain arguments are ignored. False with the
// problem for an empty value, or a relative one without a working directory.
bool basePathFromArguments(const QStringList& arguments, const QString& programDir, QString& base,
                           std::string& problem);

// Sets every service property the program gives, from the command line and
// the platform's standard locations. Call before the service starts. When
// "basepath" or VISTREL_PLAY_MS (the engine plug-in's play-time cap) cannot
// be used, nothing is set: the user is told in the start-up error box and
// false comes back, and the program ends.
bool parseCommandLine(int argc, char** argv, BenchmarkService* service);
