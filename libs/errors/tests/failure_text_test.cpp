/*
 * Checks the text made from single failures and from chains of causes. Chains are built from the
 * bottom up, each failure wrapped in an exception_ptr and passed to the next one as its cause, and
 * some end in a standard exception or a plain int to show where each walk stops.
 */
#include <gtest/gtest.h>

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"

namespace ovicraft {
namespace {

// Sits in an unnamed namespace inside ovicraft, so the expected "ReadFailure" also shows that
// nested qualifiers are removed.
class ReadFailure : public Exception {
public:
    using Exception::Exception;
};

TEST(FailureText, TypeNameAndMessage) {
    EXPECT_EQ(describeFailure(ReadFailure("disk gone")), "ReadFailure: disk gone");
    EXPECT_EQ(describeFailure(ReadFailure("  ")), "ReadFailure");
    EXPECT_EQ(describeFailure(std::runtime_error("x")), "runtime_error: x");
    EXPECT_EQ(exceptionTypeName(CancelledException()), "CancelledException");
}

TEST(FailureText, CauseTraceFollowsTheWholeChain) {
    EXPECT_EQ(causeTrace(ReadFailure("alone")), "");
    EXPECT_EQ(causeTrace(std::runtime_error("not ours")), "");
    const auto root = std::make_exception_ptr(std::runtime_error("disk gone"));
    const auto middle = std::make_exception_ptr(ReadFailure("block 7 unreadable", root));
    EXPECT_EQ(causeTrace(ReadFailure("cannot load genome", middle)),
              "Caused by: ReadFailure: block 7 unreadable\nCaused by: runtime_error: disk gone");
    // An int is not a std::exception, so it has neither type name nor message to report.
    EXPECT_EQ(causeTrace(ReadFailure("odd", std::make_exception_ptr(42))), "Caused by: unknown failure");
}

TEST(FailureText, RootCauseMessageIsTheDeepestOfOurOwn) {
    const auto root = std::make_exception_ptr(std::runtime_error("basic_ios::clear"));
    const auto middle = std::make_exception_ptr(ReadFailure("File: <a.gen> does not exist", root));
    // The standard failure at the bottom is passed over in favour of the ReadFailure that wraps
    // it.
    EXPECT_EQ(rootCauseMessage(ReadFailure("Failed to read genome bytes", middle)), "File: <a.gen> does not exist");
    EXPECT_EQ(rootCauseMessage(ReadFailure("alone")), "alone");
    EXPECT_EQ(rootCauseMessage(ReadFailure("odd", std::make_exception_ptr(42))), "odd");
    EXPECT_EQ(rootCauseMessage(std::runtime_error("not ours")), "");
}

}  // namespace
}  // namespace ovicraft
