// Fuzz target: QEX_ConfigFile::Load on any bytes; what it loaded, saved and loaded again is the same table.
#include <cstdint>
#include <cstdlib>

#include "fuzz/persist_fuzz_folder.h"
#include "persist/config_file.h"

// The folder and both paths are static, so they are built on the first input and reused, while
// each input overwrites in.dat.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersistFuzzFolder folder;
  static const std::wstring input = folder.DesignPath("in.dat");
  static const std::wstring output = folder.DesignPath("out.dat");
  folder.Write("in.dat", data, size);

  QEX_ConfigFile first;
  if (!first.Load(input.c_str())) {
    std::abort();
  }
  // Each listed key must also be found by name; GetBool's answer is discarded, as it only has to
  // cope with any value.
  for (const ConfigEntry* e = first.First(); e != nullptr; e = e->next.get()) {
    if (first.Find(e->key.c_str()) == nullptr) {
      std::abort();
    }
    static_cast<void>(first.GetBool(e->key.c_str()));
  }
  if (!first.Save(output.c_str())) {
    std::abort();
  }
  QEX_ConfigFile second;
  if (!second.Load(output.c_str())) {
    std::abort();
  }
  const ConfigEntry* a = first.First();
  const ConfigEntry* b = second.First();
  // Entries are compared in list order. The loop stops at the shorter list, so three against two
  // leaves one pointer non-null for the check below.
  for (; a != nullptr && b != nullptr; a = a->next.get(), b = b->next.get()) {
    if (a->key != b->key || a->value != b->value) {
      std::abort();
    }
  }
  if (a != nullptr || b != nullptr) {
    std::abort();
  }
  return 0;
}
