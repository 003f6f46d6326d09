#include "replo.h"

#include "replo_http.h"

#include <Poco/URI.h>

#include <memory>

namespace replo {

SyncInfo::~SyncInfo() = default;

Replo::~Replo() = default;

Replo* ReploFactory::createSync(const std::string& sourceUri, const std::string& targetUri) {
    // Parsing lower-cases the scheme, so "HTTP" is accepted as well.
    if (Poco::URI(sourceUri).getScheme() != "http") {
        return nullptr;
    }
    auto sync = std::make_unique<ReploHttp>();
    if (!sync->init(sourceUri, targetUri)) {
        return nullptr;
    }
    return sync.release();
}

}  // namespace replo
