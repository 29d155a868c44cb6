#include <gtest/gtest.h>

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"

namespace ovicraft {
namespace {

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

}  // namespace
}  // namespace ovicraft
