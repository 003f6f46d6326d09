#pragma once

#include <string>

// Refuses a data folder that is the synchronised folder or lies inside it:
// the synchronisation deletes there whatever the server's index does not
// name, the results database and the services' settings among them. The
// folders compare as absolute paths with "." and ".." resolved and the
// symbolic links of their existing parts followed, so another spelling of
// the synchronised folder or a link into it is refused as well; a folder
// that only begins with the same letters ("synchronized2") is not inside.
// Reads the file system, writes nothing. Throws a fatal BenchmarkException
// (ErrorKeys::DataFolderInSyncFolder) whose text names both folders as given.
void refuseDataFolderInSyncFolder(const std::string& dataFolder, const std::string& syncFolder);
