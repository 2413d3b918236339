/*
 * Sixteen random bytes are stamped with the version and variant bits and written out as hex text,
 * while the checker looks only at the shape of a text. The bytes come from the kernel; a generator
 * seeded from clocks steps in when both kernel sources fail, so a caller always gets an id. The
 * fallback's counter is the one piece of state kept between calls.
 */
#include "engine/util/Uuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>

#include "engine/io/Log.h"

namespace engine {
namespace {

// Fills `out` from getrandom, or /dev/urandom on kernels without it.
bool OsRandom(unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    // getrandom may deliver fewer bytes than asked for, so each round requests only the rest,
    // starting at `done`.
    ssize_t n = ::getrandom(out + done, size - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (done == size) return true;
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The file fills the buffer from byte 0 again, over whatever getrandom managed to write.
  done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      // End of file (a read of 0) stops the loop like an error; only an interrupted read is tried
      // again.
      break;
    }
  }
  ::close(fd);
  return done == size;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string NewUuid() {
  unsigned char bytes[16];
  if (!OsRandom(bytes, sizeof bytes)) {
    // Weaker but still distinct per call and per process; a fixed id would collide with every other
    // install whose random source failed. (std::random_device is no way out: it may throw.)
    Log::Error("Uuid: the system random source failed; using a weaker generator");
    static std::atomic<uint64_t> counter{0};
    // The counter separates calls that read the same clock ticks within one process, and the
    // process id separates processes.
    std::seed_seq seeds{static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                        static_cast<uint64_t>(::getpid()), counter.fetch_add(1)};
    std::mt19937_64 mix(seeds);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix() >> 56);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  // The top two bits become 10: 0x00 turns into 0x80 and 0xff into 0xbf.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // `i` counts bytes, two digits each, so these hyphens land at text positions 8, 13, 18 and 23,
    // the ones IsUuid checks.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return text;
}

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

}  // namespace engine
