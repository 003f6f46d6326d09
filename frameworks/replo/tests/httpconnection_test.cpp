/*
 * Table-driven tests for checkContentRange and statusText from the HTTP connection code. Each
 * Content-Range case builds a 206 response and checks it against a requested range. A passing case
 * must throw nothing. A failing case must throw a runtime_error whose message repeats the header
 * and the bytes= request it answered.
 */
#include "httpconnection.h"

#include <Poco/Net/HTTPResponse.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using replo::detail::checkContentRange;
using replo::detail::statusText;

TEST(ContentRange, OnlyTheBytesAskedForPass) {
    // In each case, last of -1 is an open resume to the end, and total of -1 means no file size is
    // expected. For example, "bytes 15-21/21" must fail because 21 bytes end at byte 20, and
    // "bytes 100-1099/1100" must fail because a resume of the known 1000 bytes ends at byte 999.
    struct {
        const char* value;
        std::int64_t first;
        std::int64_t last;
        std::int64_t total;
        bool passes;
    } cases[] = {
        // A stream range: first to last, size of the file unknown.
        {"bytes 15-21/100", 15, 21, -1, true},
        {"bytes 15-21/*", 15, 21, -1, true},
        {"bytes 0-6/100", 15, 21, -1, false},
        {"bytes 22-28/100", 15, 21, -1, false},
        {"bytes 15-20/100", 15, 21, -1, false},
        {"bytes 15-21/21", 15, 21, -1, false},
        {"bytes 21-15/100", 15, 21, -1, false},
        {"", 15, 21, -1, false},
        {"bytes 15-21", 15, 21, -1, false},
        {"bytes 15-21/100 trailing", 15, 21, -1, false},
        {"bytes 15-21/1x0", 15, 21, -1, false},
        {"items 15-21/100", 15, 21, -1, false},
        // A resume: from first to the end of a file of total bytes.
        {"bytes 100-999/1000", 100, -1, 1000, true},
        {"bytes 100-999/*", 100, -1, 1000, true},
        {"bytes 100-998/1000", 100, -1, 1000, false},
        {"bytes 100-1099/1100", 100, -1, 1000, false},
        {"bytes 0-999/1000", 100, -1, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Poco::Net::HTTPResponse response(Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT);
        // An empty value leaves the header out entirely, so that case checks a 206 with no
        // Content-Range at all.
        if (*c.value != '\0') {
            response.set("Content-Range", c.value);
        }
        if (c.passes) {
            EXPECT_NO_THROW(checkContentRange(response, c.first, c.last, c.total, "http://h/f"));
        } else {
            try {
                checkContentRange(response, c.first, c.last, c.total, "http://h/f");
                ADD_FAILURE() << "passed";
            } catch (const std::runtime_error& e) {
                // For an open range the expected message reads "bytes=100-", with nothing after
                // the dash because last is negative.
                EXPECT_EQ(std::string(e.what()),
                          "network error: HTTP 206 with Content-Range \"" + std::string(c.value) +
                              "\" for a request of bytes=" + std::to_string(c.first) + "-" +
                              (c.last >= 0 ? std::to_string(c.last) : "") + ": http://h/f");
            }
        }
    }
}

// A known code is expected to get its standard phrase instead of the server's own. An unknown code
// keeps the server's phrase with control bytes escaped, and a redirect gains its Location.
TEST(StatusText, NamesTheCodeItsPhraseAndWhereARedirectionLeads) {
    Poco::Net::HTTPResponse gone(Poco::Net::HTTPResponse::HTTP_NOT_FOUND, "Gone Fishing");
    EXPECT_EQ(statusText(gone), "HTTP 404 Not Found");
    Poco::Net::HTTPResponse odd(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(599), "Odd\nThing");
    EXPECT_EQ(statusText(odd), "HTTP 599 Odd\\x0aThing");
    Poco::Net::HTTPResponse moved(Poco::Net::HTTPResponse::HTTP_FOUND);
    moved.set("Location", "http://elsewhere/x");
    EXPECT_EQ(statusText(moved), "HTTP 302 Found (to http://elsewhere/x)");
}

}  // namespace
