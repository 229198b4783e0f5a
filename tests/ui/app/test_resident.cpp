// What start-up lets go of: the pages of the loaded objects' read-only segments (the
// dynamic linker's tables, code and constants), which come back whenever they are used.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/resident.h"

namespace {

// The resident pages of loadable segment `index` (0: the first) of the loaded object
// whose name contains `name`; -1 when there is none.
long segment_resident_pages(const char* name, int index) {
  struct Find {
    const char* name;
    int index;
    uintptr_t start = 0, end = 0;
  } find{name, index};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* f = static_cast<Find*>(data);
        if (!info->dlpi_name || !std::strstr(info->dlpi_name, f->name)) return 0;
        for (int i = 0, n = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_LOAD || n++ != f->index) continue;
          f->start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
          f->end = f->start + info->dlpi_phdr[i].p_filesz;
          return 1;
        }
        return 0;
      },
      &find);
  if (find.end <= find.start) return -1;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = find.start / page, last = (find.end - 1) / page;
  std::vector<uint64_t> entries(last - first + 1);
  const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t want = static_cast<ssize_t>(entries.size() * sizeof(uint64_t));
  const ssize_t got = pread(fd, entries.data(), static_cast<size_t>(want), static_cast<off_t>(first * sizeof(uint64_t)));
  close(fd);
  if (got != want) return -1;
  long present = 0;
  for (uint64_t e : entries) present += (e >> 63) & 1;
  return present;
}

TEST(Resident, StartUpPagesOfTheLoadedLibrariesLeaveTheResidentSetAndComeBackWhenUsed) {
  // Qt's linker tables (its first segment) were read while the process started, and so
  // was code of the GUI library. Looking at a segment reads the object's first page
  // again, which maps a few pages around it back in.
  const long tables = segment_resident_pages("libQt6Core", 0);
  const long code = segment_resident_pages("libQt6Gui", 1);
  ASSERT_GT(tables, 64);
  ASSERT_GT(code, 64);
  EXPECT_GT(resident_drop_start_up_pages(), size_t{4} << 20);
  EXPECT_LT(segment_resident_pages("libQt6Core", 0), tables / 4);
  EXPECT_LT(segment_resident_pages("libQt6Gui", 1), code / 4);

  // Lookups after it: a symbol by name, and a plugin that binds against Qt as it loads.
  void* self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  EXPECT_NE(dlsym(self, "qVersion"), nullptr);
  dlclose(self);
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray ico;
  QBuffer buffer(&ico);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&buffer, "ICO"));
  const QImage back = QImage::fromData(ico, "ICO");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(6, 4));
  EXPECT_EQ(back.pixel(2, 2), QColor(Qt::red).rgb());
  // Text is shaped and drawn again.
  QImage text(60, 20, QImage::Format_RGB32);
  text.fill(Qt::black);
  {
    QPainter painter(&text);
    painter.setPen(Qt::white);
    painter.drawText(text.rect(), Qt::AlignCenter, QStringLiteral("Mix 1"));
  }
  EXPECT_NE(text, [] {
    QImage black(60, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
  }());
}

}  // namespace
