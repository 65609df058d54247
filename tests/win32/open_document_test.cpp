// SPDX-License-Identifier: MIT
// OpenDocument's refusals and the numbers they take.
#include "win32/open_document.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "toolkit/runtime_error.h"

namespace {

using forms::win32::errorNumberForShell;
using text::Text;

// Checks which error number a document that can't be opened gives. errorNumberForShell turns a
// Windows error code into the program's number, and several codes may share one, as both missing
// file and missing path give 63. The other tests call openDocument itself with arguments that must
// fail, so no program is started.
TEST(OpenDocument, EachReasonTakesItsNumber) {
  const struct {
    DWORD reason;
    int number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 63},    {ERROR_PATH_NOT_FOUND, 63},   {ERROR_ACCESS_DENIED, 75},
      {ERROR_SHARING_VIOLATION, 75}, {ERROR_NOT_ENOUGH_MEMORY, 7}, {ERROR_BAD_EXE_FORMAT, 71},
      {ERROR_NOT_READY, 72},         {ERROR_NO_ASSOCIATION, 55},   {ERROR_INVALID_NAME, 55},
      {ERROR_BAD_NETPATH, 55},       {ERROR_INVALID_PARAMETER, 5}, {ERROR_DDE_FAIL, 27},
      {ERROR_CANCELLED, 27},         {ERROR_GEN_FAILURE, 27},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorNumberForShell(c.reason), c.number) << "reason " << c.reason;
  }
}

TEST(OpenDocument, ShowAndWaitAreChecked) {
  // Varies only the two checked arguments.
  const auto open = [](int show, int wait) {
    return forms::win32::openDocument(Text("nothing-to-open"), Text(), show, wait, Text(), Text(),
                                      0, [] {});
  };
  EXPECT_EQ(open(-1, 0), forms::error::kInvalidArgument);
  EXPECT_EQ(open(12, 0), forms::error::kInvalidArgument);
  // 8 is a valid show value, used again below, so the refusal here is due to the wait value 2.
  EXPECT_EQ(open(8, 2), forms::error::kInvalidArgument);
}

TEST(OpenDocument, AnAddressWithoutAHandlerIsNoHandler) {
  EXPECT_EQ(forms::win32::openDocument(Text("zorvanetest-unregistered:x"), Text(), 8, 0, Text(),
                                       Text(), 0, [] {}),
            forms::error::kNoHandler);
}

TEST(OpenDocument, AMissingFileIsNotFound) {
  // Only what comes before the first NUL byte is the file.
  const Text file = Text::fromBytes(std::string("C:\\no\\such\\file.htm\0C:\\windows", 30));
  // The 30 bytes are the path's 19, the NUL and the 10 of C:\windows. The explicit length keeps
  // what follows the NUL, so it has to change with the literal.
  EXPECT_EQ(forms::win32::openDocument(file, Text(), 8, 0, Text(), Text(), 0, [] {}),
            forms::error::kNotFound);
}

}  // namespace
