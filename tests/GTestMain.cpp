// The test programs' main: gtest's own, except that a run in which nothing failed but a case was
// skipped exits with kSkippedStatus, so ctest lists the program as skipped instead of passed.
// (An output pattern cannot do this: ctest marks a matching test skipped even when it failed.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
constexpr int kSkippedStatus = 77; // SKIP_RETURN_CODE in tests/CMakeLists.txt
}

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) return kSkippedStatus;
    return status;
}
