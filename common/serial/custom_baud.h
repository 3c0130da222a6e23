// Any baud rate, standard or not, through the kernel's termios2 interface.
// Kept in its own file: the kernel's termios2 header cannot be included next
// to the C library's <termios.h>.
#pragma once

namespace serial {

// Sets input and output speed of the open terminal fd; false on failure.
bool setCustomBaudRate(int fd, int baudRate);

// The output speed the terminal reports, or -1.
int readBaudRate(int fd);

}  // namespace serial
