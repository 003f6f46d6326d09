/*
 * Checks the helpers that turn the index URI and index text into request targets, the stream path,
 * the base URI and per-entry URIs, along with gzip detection and the form of a URI written to
 * logs.
 */
#include "indexuris.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace replo::detail;

TEST(IndexUris, RequestTargetKeepsEncodingAndQuery) {
    // The %20 stays encoded and the query is kept; an empty path becomes "/".
    EXPECT_EQ(requestTarget(Poco::URI("http://h/pub/my%20index.json?v=2")), "/pub/my%20index.json?v=2");
    EXPECT_EQ(requestTarget(Poco::URI("http://h")), "/");
    EXPECT_EQ(requestTarget(Poco::URI("http://h?x=1")), "/?x=1");
    // requestPath keeps the path and drops the query.
    EXPECT_EQ(requestPath(Poco::URI("http://h/a/index.json?x=1")), "/a/index.json");
}

TEST(IndexUris, GzipByNameOrExactType) {
    // Gzip when the path ends in ".gz" or the type is exactly application/x-gzip. A type with
    // parameters, application/gzip, ".gz" in a directory name and ".tgz" do not count.
    EXPECT_TRUE(isGzipIndex("/pub/index.json.gz", "application/json"));
    EXPECT_TRUE(isGzipIndex("/pub/index.json", "application/x-gzip"));
    EXPECT_FALSE(isGzipIndex("/pub/index.json", "application/x-gzip; charset=binary"));
    EXPECT_FALSE(isGzipIndex("/pub/index.json", "application/gzip"));
    EXPECT_FALSE(isGzipIndex("/pub.gz/index", ""));
    EXPECT_FALSE(isGzipIndex("/pub/index.tgz", ""));
}

// The stream name is resolved beside the index path: "/pub/data/" gives "/pub/stream.bin". A
// leading slash does not mean the server root, "." and "//" collapse, and an empty or bare "/"
// name yields an empty path. Spaces, CR and LF are percent-encoded, so index text cannot add
// header lines.
TEST(IndexUris, StreamPathLiesBesideTheIndex) {
    struct {
        const char* requestPath;
        const char* stream;
        const char* expected;
    } cases[] = {
        {"/pub/data/index.json.gz", "stream.bin", "/pub/data/stream.bin"},
        {"/pub/data/index.json", "/stream.bin", "/pub/data/stream.bin"},
        {"/pub/data/index.json", "parts//./all.bin", "/pub/data/parts/all.bin"},
        {"/pub/data/", "stream.bin", "/pub/stream.bin"},
        {"/", "stream.bin", "/stream.bin"},
        {"/index.json", "", ""},
        {"/index.json", "/", ""},
        {"/index.json", "a b.bin", "/a%20b.bin"},
        // Text from the index cannot reshape the request line.
        {"/index.json", "x HTTP/1.1\r\nHost: elsewhere", "/x%20HTTP/1.1%0D%0AHost:%20elsewhere"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(streamPathFor(c.requestPath, c.stream), c.expected) << c.requestPath << " + " << c.stream;
    }
}

TEST(IndexUris, BaseDefaultsToTheContentDirectoryBesideTheIndex) {
    const Poco::URI source("http://h:81/pub/data/index.json.gz");
    // With an empty base the given directory beside the index is used, keeping host and port; a
    // base from the index replaces the index's host.
    EXPECT_EQ(baseUriFor(source, "", "content/").toString(), "http://h:81/pub/data/content/");
    EXPECT_EQ(baseUriFor(source, "https://cdn.example/files/", "content/").toString(),
              "http://cdn.example/files/");
}

TEST(IndexUris, RemoteUriJoinsTheBaseDirectoryAndTheEntryPath) {
    const Poco::URI base("http://cdn.example/files/");
    // A base without a trailing slash loses its last segment, as "files" does here; a leading
    // slash in the entry path is kept, giving "//".
    EXPECT_EQ(remoteUriFor(base, "a/b.bin"), "http://cdn.example/files/a/b.bin");
    EXPECT_EQ(remoteUriFor(Poco::URI("http://cdn.example/files"), "a/b.bin"), "http://cdn.example/a/b.bin");
    EXPECT_EQ(remoteUriFor(Poco::URI("http://h:8080/c/"), "/etc/passwd"), "http://h:8080/c//etc/passwd");
    EXPECT_EQ(remoteUriFor(Poco::URI("http://h"), "a.bin"), "http://h/a.bin");
    // Space, %, <, >, braces, |, backslash, quote, ^, backtick, ?, #, DEL and non-ASCII bytes are
    // percent-encoded, while ! * ' ( ) $ , [ ] ~ stay as they are.
    EXPECT_EQ(remoteUriFor(base, "d/a b%<>{}|\\\"^`?#!*'()$,[]~\x7f\xc3\xa9"),
              "http://cdn.example/files/d/a%20b%25%3C%3E%7B%7D%7C%5C%22%5E%60%3F%23!*'()$,[]~%7F%C3%A9");
}

TEST(IndexUris, LoggedUrisCarryNoUserInformation) {
    // User name and password are dropped; port, path and query stay.
    EXPECT_EQ(uriForLog(Poco::URI("http://user:secret@h:81/x/index.json?y=1")),
              "http://h:81/x/index.json?y=1");
    EXPECT_EQ(uriForLog(Poco::URI("http://h/x")), "http://h/x");
}

}  // namespace
