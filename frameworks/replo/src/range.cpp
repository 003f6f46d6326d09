#include "range.h"

#include "checksumerror.h"
#include "gzipinput.h"
#include "localfiles.h"
#include "progresstracker.h"
#include "replo_http.h"

#include <Poco/DigestEngine.h>

namespace replo {
namespace detail {

void Range::write(std::istream& input, Poco::DigestEngine& md5, ProgressTracker& progress) {
    GzipInputBuf inflaterBuf;
    std::istream inflater(&inflaterBuf);
    inflater.exceptions(std::ios::badbit);
    int index = 0;
    for (const IndexItem& item : items) {
        if (owner->isCancelled()) {
            return;
        }
        std::istream* source = &input;
        if (item.compressed) {
            // Bounded to the entry's own gzip data: reading ahead would take
            // the start of the next entry out of the input.
            inflaterBuf.reset(input, item.zsize);
            inflater.clear();
            source = &inflater;
        }
        const Directory directory = Directory::openParent(owner->target, item.localPath, true);
        progress.beginFile(index, item);
        ++index;

        PendingFile pending(directory, ReploHttp::partialFileName(item));
        LocalFile file = directory.openForWriting(pending.name(), false);
        md5.reset();
        const std::int64_t written = owner->copyStream(*source, file, md5, item.size);
        file.close();
        if (owner->isCancelled()) {
            return;
        }
        if (item.compressed) {
            inflaterBuf.finish();
        }
        const std::string computed = Poco::DigestEngine::digestToHex(md5.digest());
        if (!ReploHttp::matches(item, written, computed)) {
            throw ChecksumError(item.md5, computed, item.localPath.toString());
        }
        pending.moveTo(item.localPath.getFileName());
    }
}

}  // namespace detail
}  // namespace replo
