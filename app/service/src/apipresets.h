#pragma once

#include <string>
#include <vector>

#include "apidefinition.h"
#include "serviceconfig.h"
#include "systeminfo.h"

// The API levels that decide which test list a machine gets and which
// synchronised data it needs.
tfw::ApiDefinition gl33ApiDefinition();
tfw::ApiDefinition gl42ApiDefinition();
tfw::ApiDefinition es31AepApiDefinition();

// The name of the embedded test list for this product and machine.
std::string chooseTestListFile(const ServiceConfig& config, const sysinf::SystemInfo& info);

// The property filter of the directory synchronisation: the texture formats
// and API tiers this machine can use. Empty, with a FATAL line, for a
// platform it does not know.
std::vector<std::string> generateSyncFlags(const ServiceConfig& config, const sysinf::SystemInfo& info);
