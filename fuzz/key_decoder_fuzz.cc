// Fuzz target: the terminal key decoder. Every key it gives is one
// character or an extended key of two; a time-out always ends a sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morv::platform::KeyDecoder decoder;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE) {
      decoder.Timeout();
      continue;
    }
    decoder.Add(data[i]);
  }
  decoder.Timeout();
  if (decoder.waiting()) std::abort();
  while (decoder.HasKey()) {
    std::string key = decoder.NextKey();
    if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0'))
      std::abort();
  }
  return 0;
}
