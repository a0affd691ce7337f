// `vesk logic` on a design export: the compile run by OK after the import.
#ifdef VESK_CLI_PATH

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vesk {
namespace {

TEST(LogicCli, CompiledListingOfADesignExport) {
  const std::string command =
      std::string(VESK_CLI_PATH) + " logic " + VESK_TEST_DATA_DIR + "/examples/substation.xml 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(out.rfind("NODE,", 0), 0u);
  EXPECT_NE(out.find("\nEND,0x0E00,3584\n"), std::string::npos);
}

}  // namespace
}  // namespace vesk

#endif
