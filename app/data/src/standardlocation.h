#pragma once

#include <string>

enum class StandardLocation { Data, Cache };

// The program's writable data or cache folder, "/Brasmel Ltd/Vistrel GL"
// below the base folder of the XDG base directory rules: $XDG_DATA_HOME or
// $XDG_CACHE_HOME when it is an absolute path (a relative one is invalid and
// passed over, an empty one is unset), else $HOME/.local/share or
// $HOME/.cache, HOME taken from the user's account when it is unset or
// empty. The window program and the driver both keep their files there, so
// they share one store and one lock under any environment.
std::string writableLocation(StandardLocation location);
