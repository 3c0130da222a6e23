/*
 * Sets or reads a terminal's speed as a plain number. Setting starts from the settings TCGETS2
 * returns, so the framing and modes go back unchanged.
 */
#include "serial/custom_baud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace serial {

bool setCustomBaudRate(int fd, int baudRate) {
  if (baudRate <= 0) return false;
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  // BOTHER makes the kernel use the numeric speeds; the copy shifted by IBSHIFT does so for input.
  tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(baudRate);
  tio.c_ospeed = static_cast<speed_t>(baudRate);
  return ioctl(fd, TCSETS2, &tio) == 0;
}

int readBaudRate(int fd) {
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return -1;
  return static_cast<int>(tio.c_ospeed);
}

}  // namespace serial
