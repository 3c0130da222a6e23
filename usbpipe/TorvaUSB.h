/* TorvaUSB: moves one block of bytes over a numbered pipe of the
 * transformer tester's USB device per call.
 *
 * Pipes 0 to 13: even pipes are read, odd pipes are written. Each call finds
 * the device if it is not known yet, opens the pipe, moves one block with the
 * given time-out in milliseconds and closes the pipe again. The result is the
 * number of bytes moved (a read may move fewer than asked, also 0), or -1 on
 * any failure. The buffer belongs to the caller and is not kept; a write only
 * reads it.
 *
 * The device is found by vendor and product id (and optionally interface
 * number) as listed in the file TorvaUSB.ids beside the library.
 */
#ifndef TORVAUSB_H
#define TORVAUSB_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TORVAUSB_BUILDING)
#define TORVAUSB_API __attribute__((visibility("default")))
#else
#define TORVAUSB_API
#endif

TORVAUSB_API int TRV_ReadData(int pipe, unsigned char* buffer, int length, int timeoutMs);
TORVAUSB_API int TRV_WriteData(int pipe, unsigned char* buffer, int length, int timeoutMs);

#ifdef __cplusplus
}
#endif

#endif /* TORVAUSB_H */
