/*
 * Runs small programs through RunProgram, which returns the exit code, and checks the runtime
 * around them. The heap rounds sizes up, fails with error 203 when exhausted and with 204 on a bad
 * release. A termination handler runs once however the program ends. A fatal error writes a report
 * line after the handler's own output, and standard output lands on the text page. The fixture
 * resets the headless host and the two globals before each test. Tests that run several programs
 * call headless::Reset between runs so that output from one run is not checked with the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "report_line.h"
#include "runtime/runtime.h"

namespace {

// The lambdas handed to RunProgram and InstallTerminationHandler capture nothing, so they share
// state only through these globals.
int HandlerRuns;
std::string HandlerTrace;

class Runtime : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        HandlerRuns = 0;
        HandlerTrace.clear();
    }
};

TEST_F(Runtime, HeapTakesMultiplesOfEightWithinTheLimit)
{
    // A take of 0 yields null, and sizes are rounded up to multiples of 8: 1 becomes 8 and 252
    // becomes 256, giving the 264 in use. Releasing null with size 0 changes nothing. A take of
    // exactly HeapLimit succeeds, so the peak reaches the limit without any report line.
    EXPECT_EQ(RunProgram([] {
                  EXPECT_EQ(HeapTake(0), nullptr);
                  void* a = HeapTake(1);
                  void* b = HeapTake(84 * 3);
                  EXPECT_EQ(HeapInUse(), 8u + 256u);
                  HeapRelease(a, 1);
                  HeapRelease(b, 84 * 3);
                  HeapRelease(nullptr, 0);
                  EXPECT_EQ(HeapInUse(), 0u);
                  void* most = HeapTake(HeapLimit);
                  HeapRelease(most, HeapLimit);
              }),
              0);
    EXPECT_EQ(HeapPeak(), HeapLimit);
    EXPECT_EQ(headless::StandardOutput(), "");
}

TEST_F(Runtime, ExhaustedHeapIsFatal203WithItsReportLine)
{
    // Together these takes exceed what the heap can give, which ends the program with 203 and its
    // report line on standard output.
    EXPECT_EQ(RunProgram([] {
                  HeapTake(65535);
                  HeapTake(40000);
              }),
              203);
    EXPECT_TRUE(IsReportLine(headless::StandardOutput(), 203)) << headless::StandardOutput();
}

TEST_F(Runtime, ReleasingWhatIsNotAllocatedIsFatal204)
{
    // Three ways to make a bad release each end with 204: a pointer not from the heap, a size
    // other than the one taken, and a second release of the same block.
    EXPECT_EQ(RunProgram([] {
                  static int notFromTheHeap;
                  HeapRelease(&notFromTheHeap, 8);
              }),
              204);
    EXPECT_TRUE(IsReportLine(headless::StandardOutput(), 204));

    headless::Reset();
    EXPECT_EQ(RunProgram([] { HeapRelease(HeapTake(16), 32); }), 204);  // not the size it was taken with

    headless::Reset();
    EXPECT_EQ(RunProgram([] {
                  void* block = HeapTake(16);
                  HeapRelease(block, 16);
                  HeapRelease(block, 16);
              }),
              204);
}

TEST_F(Runtime, HandlerRunsOnceOnEveryEnd)
{
    struct Case {
        void (*body)();
        int exitCode;
        bool report;
    };
    const Case cases[] = {
        {[] {}, 0, false},
        {[] { EndProgram(0); }, 0, false},
        {[] { EndProgram(7); }, 7, false},
        {[] { FatalError(100); }, 100, true},
        {[] { FatalError(2); }, 2, true},
    };
    for (const auto& c : cases) {
        headless::Reset();
        HandlerRuns = 0;
        // The RunProgram lambda cannot capture c, so the case's body is copied into this static
        // before each run for the lambda to call.
        static void (*body)();
        body = c.body;
        EXPECT_EQ(RunProgram([] {
                      InstallTerminationHandler([] { ++HandlerRuns; });
                      body();
                  }),
                  c.exitCode);
        EXPECT_EQ(HandlerRuns, 1);
        // Only the FatalError cases write anything, namely the report line. Returning or calling
        // EndProgram with any code leaves the output empty.
        EXPECT_EQ(!headless::StandardOutput().empty(), c.report);
    }
}

TEST_F(Runtime, ReportLineUsesThreeDigitsAndFollowsTheHandlersOutput)
{
    EXPECT_EQ(RunProgram([] {
                  InstallTerminationHandler([] { WriteStandardOutput("bye\r\n", 5); });
                  FatalError(2);
              }),
              2);
    const std::string& output = headless::StandardOutput();
    // The handler's text comes first, so the handler runs before the report line is written.
    ASSERT_EQ(output.substr(0, 5), "bye\r\n");
    EXPECT_TRUE(IsReportLine(output.substr(5), 2)) << output;
}

TEST_F(Runtime, FatalErrorInsideTheHandlerEndsItWithThatError)
{
    EXPECT_EQ(RunProgram([] {
                  // The FatalError inside the handler does not return: the trace stops at a, and
                  // the exit code and report become 204 in place of the pending 100.
                  InstallTerminationHandler([] {
                      HandlerTrace += "a";
                      FatalError(204);
                      HandlerTrace += "b";
                  });
                  FatalError(100);
              }),
              204);
    EXPECT_EQ(HandlerTrace, "a");
    EXPECT_TRUE(IsReportLine(headless::StandardOutput(), 204)) << headless::StandardOutput();
}

TEST_F(Runtime, StandardOutputLandsOnThePageAtTheCursor)
{
    BiosCursorColumn = 0;
    BiosCursorRow = 1;
    // Called outside RunProgram. CR LF moves the cursor to column 0 of the next row, so after next
    // it rests at column 4 of BIOS row 2.
    WriteStandardOutput("ok\r\nnext", 8);
    EXPECT_EQ(headless::TextAt(1, 2, 2), "ok");
    EXPECT_EQ(headless::TextAt(1, 3, 4), "next");
    EXPECT_EQ(BiosCursorColumn, 4);
    EXPECT_EQ(BiosCursorRow, 2);
}

TEST_F(Runtime, ProgramMemoryIsTakenBackAtTheNextStart)
{
    // The block is never released, yet the program's end leaves it counted. The next RunProgram
    // takes it back before its body runs.
    RunProgram([] { HeapTake(1000); });
    EXPECT_EQ(HeapInUse(), 1000u);
    RunProgram([] { EXPECT_EQ(HeapInUse(), 0u); });
}

}  // namespace
