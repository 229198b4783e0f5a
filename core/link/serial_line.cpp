// Serial line settings through termios2. The link runs at 128000 baud, which is not one
// of the fixed Bxxx speeds of <termios.h>; termios2 with BOTHER takes any speed in
// c_ispeed/c_ospeed. Its kernel header clashes with <termios.h>, hence this file.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

#include "core/link/transport_kinds.h"

bool serial_configure(int fd, uint32_t baud) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  // Raw bytes: no line editing, echo, signals, translation, or software flow control.
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // 8 data bits, no parity, one stop bit, no hardware flow control, modem lines ignored.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = baud;
  tio.c_ospeed = baud;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return ioctl(fd, TCSETS2, &tio) == 0;
}

bool serial_purge(int fd) { return ioctl(fd, TCFLSH, TCIOFLUSH) == 0; }
