// How the socket backend reaches a simulated USB device.
//
// A simulated device is a listening Unix-domain socket of type SOCK_SEQPACKET,
// so that one record is one USB transfer: what one write() sends arrives as one
// read(), as a block on a USB pipe does. The program side makes one
// connection per pipe pair it uses; pair k carries read pipe 2k and write
// pipe 2k+1:
//   1. the program connects and sends one record of one byte: k;
//   2. the device answers one record of one byte, kSocketAck, when it has that
//      pipe pair, or closes the connection when it has not (the pipe is missing);
//   3. from then on each record the program sends is one block written on pipe
//      2k+1, and each record the device sends is one block to be read on pipe 2k.
//      A record longer than a read takes is handed over over several reads.
// A connection that is closed without a first record is a probe: the program
// only checks that the device is there. The program keeps a pair's connection
// open between its calls (the device's queue lives in it); when the device
// closes it, the transfer in progress fails and the next open connects again.
// The socket paths of the simulated devices are listed in the environment
// variable kSocketEnv, separated by ':'; kSocketEnv followed by '_' and the
// executable's name in capitals (SUITE_USB_SOCKET_VARNEX) wins for that
// program, so that programs started with one environment each reach their own
// simulated device.
#pragma once

#include <string>

namespace usb {

constexpr char kSocketEnv[] = "SUITE_USB_SOCKET";
// This program's socket paths (empty when neither variable is set).
std::string socketPathsFromEnvironment();
constexpr unsigned char kSocketAck = 0x06;
constexpr char kSocketPathPrefix[] = "socket:";
// Both sides ask for socket buffers this big, so a 200000-byte block fits one record.
constexpr int kSocketBufferBytes = 1 << 20;
// The largest block one record may carry.
constexpr int kSocketMaxRecord = 400000;

}  // namespace usb
