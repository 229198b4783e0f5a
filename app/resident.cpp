#include "app/resident.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t PAGEMAP_PRESENT = uint64_t{1} << 63;
constexpr uint64_t PAGEMAP_FILE = uint64_t{1} << 61;  // a file page or shared anonymous memory

struct DropRun {
  int pagemap = -1;
  uintptr_t page = 4096;
  size_t dropped = 0;
};

// Counts the present pages of [start, end); false when one of them is not a page of the
// file (a copy made by a write).
bool file_pages_only(const DropRun& run, uintptr_t start, uintptr_t end, size_t* present) {
  const size_t count = (end - start) / run.page;
  std::vector<uint64_t> entries(count);
  const off_t at = static_cast<off_t>(start / run.page * sizeof(uint64_t));
  const ssize_t want = static_cast<ssize_t>(count * sizeof(uint64_t));
  if (pread(run.pagemap, entries.data(), static_cast<size_t>(want), at) != want) return false;
  *present = 0;
  for (uint64_t e : entries) {
    if (!(e & PAGEMAP_PRESENT)) continue;
    if (!(e & PAGEMAP_FILE)) return false;
    ++*present;
  }
  return true;
}

int drop_object(dl_phdr_info* info, size_t, void* data) {
  auto* run = static_cast<DropRun*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    // Writable segments keep the program's data (and the relocated tables, which are
    // made read-only after relocation but are copies, not the file's pages).
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    uintptr_t end = start + ph.p_filesz;
    start = (start + run->page - 1) & ~(run->page - 1);
    end &= ~(run->page - 1);
    size_t present = 0;
    if (end <= start || !file_pages_only(*run, start, end, &present)) continue;
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0) run->dropped += present * run->page;
  }
  return 0;
}

}  // namespace

size_t resident_drop_start_up_pages() {
  DropRun run;
  run.page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  run.pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (run.pagemap < 0) return 0;
  dl_iterate_phdr(drop_object, &run);
  close(run.pagemap);
  return run.dropped;
}
