#pragma once

#include <QString>
#include <QStringList>

class BenchmarkService;

// The base directory of the configuration, plug-in and picture folders: the
// cleaned value of "basepath"/"b" when given, else the program's folder,
// with "/.." appended when it ends in "/bin" and "/../Resources" when it
// ends in "MacOS". Unknown options and plain arguments are ignored.
QString basePathFromArguments(const QStringList& arguments, const QString& programDir);

// Sets every service property the program gives, from the command line and
// the platform's standard locations. Call before the service starts.
void parseCommandLine(int argc, char** argv, BenchmarkService* service);
