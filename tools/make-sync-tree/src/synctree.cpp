/*
 * Builds the folder a sync client mirrors. Every file goes under content/ and is recorded with its
 * MD5 and size, and index.json listing them is written last. buildSyncTree copies the embedded
 * localization resources, then writes the compare database on a second thread while the main
 * thread draws and adds one PNG per device. Only after that thread returns is the database listed
 * and the index written. SyncTreeWriter keeps entries in the order they were added, and writeIndex
 * refuses a path listed twice.
 */
#include "synctree.h"

#include <Poco/DigestStream.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/MD5Engine.h>
#include <Poco/Path.h>
#include <Poco/StreamCopier.h>

#include <future>
#include <set>
#include <stdexcept>

#include "comparedatabase.h"
#include "embeddedfiles.h"
#include "json/jsonvalue.h"
#include "sampledevices.h"

namespace {

void createParent(const std::string& path) {
    Poco::File(Poco::Path(path).parent()).createDirectories();
}

void writeWhole(const std::string& path, const std::string& bytes) {
    createParent(path);
    Poco::FileOutputStream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so that a failure in the last flush also throws.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Hashes the file as it lies on disk, so addWritten also covers files written by other code.
std::string md5Of(const std::string& path) {
    Poco::MD5Engine engine;
    Poco::DigestOutputStream digest(engine);
    Poco::FileInputStream in(path, std::ios::binary);
    Poco::StreamCopier::copyStream(in, digest);
    digest.close();
    return Poco::DigestEngine::digestToHex(engine.digest());
}

}  // namespace

SyncTreeWriter::SyncTreeWriter(const std::string& outDir) : outDir_(outDir) {}

std::string SyncTreeWriter::contentPath(const std::string& path) const {
    return outDir_ + "/content/" + path;
}

void SyncTreeWriter::add(const std::string& path, const std::string& bytes) {
    writeWhole(contentPath(path), bytes);
    addWritten(path);
}

void SyncTreeWriter::addWritten(const std::string& path) {
    const std::string file = contentPath(path);
    entries_.push_back({path, md5Of(file), static_cast<std::int64_t>(Poco::File(file).getSize())});
}

void SyncTreeWriter::writeIndex() const {
    std::set<std::string> paths;
    qel::JsonValue index;
    index["version"] = 3;
    qel::JsonValue& required = index["files"]["required"];
    required.setArray();
    for (const Entry& entry : entries_) {
        // A duplicate throws before index.json is touched, which leaves any earlier index in
        // place.
        if (!paths.insert(entry.path).second) {
            throw std::logic_error("listed twice: " + entry.path);
        }
        qel::JsonValue item;
        item["path"] = entry.path.c_str();
        item["md5"] = entry.md5.c_str();
        item["size"] = static_cast<double>(entry.size);
        required.push_back(item);
    }
    const std::string path = outDir_ + "/index.json";
    writeWhole(path + ".new", index.toString(false));
    // The rename replaces any older index.json.
    Poco::File(path + ".new").renameTo(path);
}

SyncTreeSummary buildSyncTree(const std::string& outDir, int deviceCount) {
    SyncTreeWriter tree(outDir);
    SyncTreeSummary summary;
    for (int i = 0; i < getEmbeddedResourceCount(); ++i) {
        const std::string name = getEmbeddedResourceName(i);
        // 13 is the length of "localization/", so a zero compare means the name starts with it.
        if (name.compare(0, 13, "localization/") == 0) {
            int size = 0;
            const void* data = findEmbeddedResource(name.c_str(), &size);
            tree.add(name, std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
            ++summary.files;
        }
    }

    const std::vector<SampleDevice> devices = makeSampleDevices(deviceCount);
    // The database and the pictures share nothing but the device list: at
    // tens of thousands of devices each takes seconds, so they are made side
    // by side.
    const std::string compare = "compare/top-results.sqlite";
    const std::string comparePath = tree.contentPath(compare);
    createParent(comparePath);
    // The future is declared after devices. If drawing throws, the future's destructor waits for
    // the thread before the device list it reads is destroyed.
    std::future<int> results = std::async(std::launch::async, [comparePath, &devices] {
        return writeCompareDatabase(comparePath, devices, embeddedResultIds());
    });
    for (const SampleDevice& device : devices) {
        tree.add("image/device/" + device.slug + ".png", drawDevice(device).png());
        ++summary.files;
    }
    summary.devices = static_cast<int>(devices.size());
    // get() waits for the database and rethrows any exception thrown while writing it.
    summary.results = results.get();
    // Listed only after get(), since its MD5 and size must be those of the finished file.
    tree.addWritten(compare);
    ++summary.files;

    tree.writeIndex();
    return summary;
}
