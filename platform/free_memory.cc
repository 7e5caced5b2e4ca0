// Returning freed heap memory with glibc's allocator.
#include "platform/free_memory.h"

#include <malloc.h>

namespace morv::platform {

void ReturnFreedMemory() { malloc_trim(0); }

bool FreeMemoryReturn::Check() {
  // Free chunks stay free chunks once their pages are given back, so what
  // counts is how much more is free than then; memory used again since
  // lowers the mark.
  const size_t free_now = mallinfo2().fordblks;
  if (free_now < free_then_) free_then_ = free_now;
  if (free_now - free_then_ <= above_) return false;
  ReturnFreedMemory();
  free_then_ = mallinfo2().fordblks;
  return true;
}

}  // namespace morv::platform
