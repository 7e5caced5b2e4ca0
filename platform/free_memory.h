// Giving the heap's free memory back to the system. Memory that a long
// display took (a news file of ten thousand lines, say) stays with the
// process after it is freed, written and resident: every idle node keeps
// it, and the kernel has to take it apart again when the door exits.
#ifndef MORV_PLATFORM_FREE_MEMORY_H_
#define MORV_PLATFORM_FREE_MEMORY_H_

#include <cstddef>

namespace morv::platform {

// Gives the whole pages among the heap's free memory back to the system:
// those of blocks freed below the ones still in use, and the free top.
void ReturnFreedMemory();

class FreeMemoryReturn {
 public:
  // Gives memory back once more than `above` bytes have been freed since
  // the last time.
  explicit FreeMemoryReturn(size_t above) : above_(above) {}

  // Gives the whole pages among the heap's free memory back to the system
  // when enough has been freed (what is in use stays where it is); true
  // when it did. Looking costs about a microsecond; giving back costs about
  // as much as the kernel would spend on the same pages at exit.
  bool Check();

 private:
  size_t above_;
  size_t free_then_ = 0;  // free bytes after the last return, or fewer
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_FREE_MEMORY_H_
