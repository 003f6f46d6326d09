#pragma once

#include <string>

// Makes the folders the programs keep for themselves before any
// synchronisation runs: the synchronised folder in its cache folder and the
// "localization" folder in it. Whatever stands in the place of one of them
// (a file a server once listed under that name, a link, a file put there by
// hand) would stop this start and every later one, so it goes first: the
// entry itself is removed and a link is never followed, so nothing outside
// the synchronised folder is touched. The synchronised folder itself is the
// caller's path, taken as the synchronisation takes it: a link to a folder
// there is kept and used. The cache folder is made with its missing parents.
// Throws an exception whose text names the folder that cannot be made.
void makeSyncFolders(const std::string& syncFolder);
