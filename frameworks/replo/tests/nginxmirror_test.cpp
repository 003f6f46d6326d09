// A generated tree mirrored from a real web server, in both modes.
#include "mirrortree.h"
#include "nginxserver.h"
#include "replo.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using replotest::buildMirrorTree;
using replotest::checkedSync;
using replotest::md5Hex;
using replotest::MirrorTree;
using replotest::NginxServer;
using replotest::noise;
using replotest::readFile;
using replotest::readTree;
using replotest::TempDir;
using replotest::TreeEntry;
using replotest::writeFile;

namespace {

// Paths with a space, '?', '#', '%', '+' and non-ASCII bytes exercise URI encoding against a real
// server. There are two large files, one compressed, and 40 generated ones.
std::vector<TreeEntry> generatedTree() {
    std::vector<TreeEntry> entries = {
        {"empty", ""},
        {"one", "1"},
        {"with blank.txt", "blank"},
        {"q?mark.txt", "question"},
        {"hash#tag.txt", "hash"},
        {"pct%41+plus.txt", "percent"},
        {"\xC3\xBCnicode/\xE2\x82\xAC.txt", "euro"},
        {"big/packed.bin", std::string(400 * 1024, 'z') + noise(1000, 1), true},
        {"big/plain.bin", noise(300 * 1024 + 7, 2)},
    };
    // Generated entries follow the 9 named ones, so dir d, file f sits at index 9 + d * 10 + f.
    for (int d = 0; d < 4; ++d) {
        for (int f = 0; f < 10; ++f) {
            const std::string path = "dir" + std::to_string(d) + "/sub/f" + std::to_string(f) + ".dat";
            const unsigned seed = static_cast<unsigned>(d * 10 + f + 10);
            // Seeds run from 10 to 49, giving sizes from 3970 to 19453 bytes; files f0, f3, f6 and
            // f9 in each dir are compressed.
            entries.emplace_back(path, noise(static_cast<std::size_t>(seed) * 397, seed), f % 3 == 0);
        }
    }
    return entries;
}

TEST(NginxMirror, MirrorsAGeneratedTreeByteForByteInBothModes) {
    if (!NginxServer::available()) {
        GTEST_SKIP() << NginxServer::kProgram << " is not installed";
    }
    const std::vector<TreeEntry> entries = generatedTree();
    const MirrorTree stream = buildMirrorTree(entries, true);
    TempDir www;
    // Both indexes describe the same entries: one names stream.bin beside it, the other expects
    // each file below pub/content/.
    writeFile(www / "pub/index-stream.json", stream.index);
    writeFile(www / "pub/stream.bin", stream.stream);
    writeFile(www / "pub/index-files.json", buildMirrorTree(entries, false).index);
    for (const TreeEntry& entry : entries) {
        writeFile(www / ("pub/content/" + entry.path), entry.content);
    }
    // The tree the target must equal, read back the same way the target will be.
    const auto source = readTree(www / "pub/content");
    NginxServer nginx(www.path());

    // Each mode gets a fresh target.
    for (const std::string index : {"/pub/index-stream.json", "/pub/index-files.json"}) {
        SCOPED_TRACE(index);
        TempDir target;
        // Up-to-date files split the stream into several ranges, a partial
        // file is resumed in per-file mode, and a stale file goes.
        writeFile(target / "one", "1");
        // entries[9 + 14] is dir1/sub/f4.dat (d = 1, f = 4), already up to date.
        writeFile(target / "dir1/sub/f4.dat", entries[9 + 14].content);
        const std::string& plain = entries[8].content;
        // The partial file is the path, a dot and the md5 of the full content, with its first
        // 12345 bytes already written.
        writeFile(target / ("big/plain.bin." + md5Hex(plain)), plain.substr(0, 12345));
        writeFile(target / "dir2/stale.dat", "stale");

        std::unique_ptr<replo::Replo> sync = checkedSync(nginx.url(index), target.uri());
        const replo::SyncResult result = sync->sync();

        ASSERT_EQ(result.code, 0) << result.message;
        // Equality of the sorted lists also proves that the stale file and the partial file are
        // gone.
        EXPECT_TRUE(readTree(target.path()) == source) << "the mirror differs from the served tree";
        EXPECT_FLOAT_EQ(sync->getProgress().fraction, 1.0f);
    }
}

}  // namespace
