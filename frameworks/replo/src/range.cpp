/*
 * Cuts a run of consecutive stream entries out of one input and writes each to a partial file in
 * its entry's directory; gzip entries go through an inflater bounded to their own compressed size.
 * A file is moved to its name only after its written size and MD5 match the entry. Progress moves
 * one file at a time through beginFile, while copyStream adds the bytes.
 */
#include "range.h"

#include "gzipinput.h"
#include "localfiles.h"
#include "progresstracker.h"
#include "replo_http.h"

#include <Poco/DigestEngine.h>

#include <stdexcept>

namespace replo {
namespace detail {

void Range::write(std::istream& input, Poco::DigestEngine& md5, ProgressTracker& progress) {
    GzipInputBuf inflaterBuf;
    std::istream inflater(&inflaterBuf);
    // With badbit in the mask, an exception thrown by the inflater buffer during a read is
    // rethrown instead of only setting badbit, so a GzipDataError reaches the catch below.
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
            // Clears the eof or fail state left on the inflater stream by the previous entry.
            inflater.clear();
            source = &inflater;
        }
        const Directory directory = owner->openEntryDirectory(item);
        // The index counts entries of this range only, starting at 0.
        progress.beginFile(index, owner->localPath(item), item.size);
        ++index;

        PendingFile pending(directory, ReploHttp::partialFileName(item));
        LocalFile file = directory.openForWriting(pending.name(), false);
        md5.reset();
        std::int64_t written = 0;
        try {
            // Reads no more than item.size bytes, so the next entry's data stays in the input.
            written = owner->copyStream(*source, file, md5, item.size);
            file.close();
            // A cancel returns before the digest check, so the partial file is never moved to the
            // entry's name.
            if (owner->isCancelled()) {
                return;
            }
            if (item.compressed) {
                inflaterBuf.finish();
            }
        } catch (const GzipDataError& e) {
            throw std::runtime_error(std::string(e.what()) + " in the data of " + owner->localPath(item));
        }
        const std::string computed = Poco::DigestEngine::digestToHex(md5.digest());
        const std::string problem = ReploHttp::mismatch(item, written, computed, owner->localPath(item));
        if (!problem.empty()) {
            throw std::runtime_error(problem);
        }
        // Reached only when mismatch found nothing wrong.
        pending.moveTo(item.fileName());
    }
}

}  // namespace detail
}  // namespace replo
