// Serial transport: a tty device path (the configured stand-in for the "COM8" port),
// raw 8N1 at the built-in speed, with a reader thread that feeds a byte ring.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "core/base/console.h"
#include "core/base/link_wakeup.h"
#include "core/base/thread.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"

namespace {

constexpr int SERIAL_READ_MAX = 256;
constexpr int SERIAL_WAIT_MS = 100;  // the reader looks at its running flag at least this often

struct SerialTransport {
  int fd = -1;
  ThreadId reader = 0;
  std::atomic<bool> running{false};
  // Set by the reader when the device went away. The main thread then closes the port,
  // so the descriptor is never closed while the main thread may still write to it.
  std::atomic<bool> removed{false};
  void (*on_data)(SerialTransport* port, const uint8_t* bytes, int n) = nullptr;
  uint8_t read_buffer[SERIAL_READ_MAX];
  ByteRing ring;
  uint8_t ring_storage[BYTE_RING_CAPACITY];
};

SerialTransport* g_serial = nullptr;

void serial_on_data(SerialTransport* port, const uint8_t* bytes, int n) {
  byte_ring_push_bytes(&port->ring, bytes, n);
  link_wakeup_release();
}

bool device_gone(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EBADF; }

void serial_reader(void* arg) {
  auto* port = static_cast<SerialTransport*>(arg);
  while (port->running.load(std::memory_order_acquire)) {
    pollfd p{port->fd, POLLIN, 0};
    const int r = poll(&p, 1, SERIAL_WAIT_MS);
    if (r == 0 || (r < 0 && errno == EINTR)) continue;
    bool gone = r < 0 || (p.revents & POLLNVAL);
    if (!gone && (p.revents & POLLIN)) {
      const long n = read(port->fd, port->read_buffer, SERIAL_READ_MAX);
      if (n > 0) {
        port->on_data(port, port->read_buffer, static_cast<int>(n));
        continue;
      }
      if (n == 0 || device_gone(errno)) gone = true;  // end of file on a tty: hung up
      else if (errno != EAGAIN && errno != EINTR) serial_purge(port->fd);  // clear and carry on
    } else if (!gone && (p.revents & (POLLHUP | POLLERR))) {
      gone = true;
    }
    if (gone) {
      port->removed.store(true, std::memory_order_release);
      return;
    }
  }
}

// Releases the port after its device went away (main thread).
void serial_finish_removal() {
  if (!g_serial || g_serial->fd < 0 || !g_serial->removed.load(std::memory_order_acquire)) return;
  thread_join(g_serial->reader);  // it has ended already
  close(g_serial->fd);
  g_serial->fd = -1;
}

bool serial_open() {
  const char* path = env_config.serial_path.c_str();
  auto* port = new (std::nothrow) SerialTransport;
  int fd = -1;
  bool ok = port != nullptr;
  if (ok) fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);  // existing devices only
  ok = ok && fd >= 0;
  ok = ok && ioctl(fd, TIOCEXCL) == 0;  // exclusive: nobody else opens it after us
  ok = ok && serial_configure(fd, SERIAL_BAUD);
  if (ok) {
    port->fd = fd;
    port->on_data = serial_on_data;
    byte_ring_init(&port->ring, port->ring_storage, BYTE_RING_CAPACITY);
    // Purged before the reader starts, so that nothing sent after the open is lost.
    serial_purge(fd);
    port->running.store(true, std::memory_order_release);
    ok = thread_start(&port->reader, serial_reader, port) == 0;
  }
  if (!ok) {
    if (fd >= 0) close(fd);
    delete port;
    console_printf("open serial port '%s' fail\r\n", path);
    return false;
  }
  g_serial = port;
  console_printf("open serial port '%s' success!\r\n", path);
  return true;
}

// Returns once every byte is with the driver, also when the port takes them in parts.
void serial_send(const uint8_t* bytes, int length) {
  serial_finish_removal();
  if (!g_serial || g_serial->fd < 0) return;
  int sent = 0;
  while (sent < length && !g_serial->removed.load(std::memory_order_acquire)) {
    const long n = write(g_serial->fd, bytes + sent, static_cast<size_t>(length - sent));
    if (n > 0) {
      sent += static_cast<int>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{g_serial->fd, POLLOUT, 0};
      poll(&p, 1, SERIAL_WAIT_MS);
    } else {
      return;
    }
  }
}

int serial_poll(ByteFifo* buffer) {
  if (!g_serial) return 0;
  // Bytes that arrived before a removal are still delivered; then the port is released.
  const int n = transport_ring_poll(&g_serial->ring, buffer);
  if (n == 0) serial_finish_removal();
  return n;
}

void serial_close() {
  if (!g_serial) return;
  g_serial->running.store(false, std::memory_order_release);
  if (g_serial->fd >= 0) {
    thread_join(g_serial->reader);
    close(g_serial->fd);
  }
  delete g_serial;
  g_serial = nullptr;
}

}  // namespace

const TransportOps transport_serial_ops = {serial_open, serial_send, serial_poll, serial_close};
