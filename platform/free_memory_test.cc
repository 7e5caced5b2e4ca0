// Freed heap memory goes back to the system only when there is enough of it.
#include "platform/free_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace morv::platform {
namespace {

// Resident pages of this process, as the kernel counts them.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(FreeMemoryReturn, GivesBackWhatALongListingFreedOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
  FreeMemoryReturn small(64 << 10), large(64 << 20);
  small.Check();
  large.Check();
  // Ten thousand lines of text, and something allocated after them that
  // keeps the heap from shrinking at its top when they are freed.
  auto lines = std::make_unique<std::vector<std::string>>();
  for (int i = 0; i < 10000; ++i)
    lines->push_back("At 12:00:00 PLAYER " + std::to_string(i) +
                     " logged into the game...");
  auto after = std::make_unique<std::string>(100, 'x');
  lines.reset();
  const long before = ResidentKb();

  EXPECT_FALSE(large.Check()) << "less than 64 MB was freed";
  EXPECT_GE(ResidentKb(), before - 64);
  EXPECT_TRUE(small.Check());
  EXPECT_LE(ResidentKb(), before - 300) << "about 600 kB was freed";
  EXPECT_EQ(std::string(100, 'x'), *after);
  EXPECT_FALSE(small.Check()) << "nothing freed since";

  // Used again and freed again: given back again.
  lines =
      std::make_unique<std::vector<std::string>>(10000, std::string(40, 'y'));
  lines.reset();
  EXPECT_TRUE(small.Check());
}

}  // namespace
}  // namespace morv::platform
