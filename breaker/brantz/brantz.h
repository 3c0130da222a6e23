/* Brantz: the breaker analyzer instrument's USB transfer library.
 *
 * Two calls, each moving one block on one numbered pipe of the instrument
 * with a time-out, returning the number of bytes moved (-1 when the call
 * could not be made at all: no instrument found, a wrong pipe number).
 * Pipes 1 and 3 are written, 0 and 2 are read; pipe n is endpoint n of the
 * instrument's interface.
 *
 * The instrument is found by vendor and product id: the ids built in, and
 * more from the text file "Brantz.ids" beside the library, one entry a line
 * "vvvv:pppp[:interface]" in hexadecimal ('#' starts a comment). The device
 * is looked for at the first call and again after a call that failed to
 * open it; nothing else is kept between calls.
 *
 * How the pipes are used (the instrument's side of it): a request is
 * announced on pipe 1 by its length (two bytes, high byte first), the
 * instrument answers one byte 1 on pipe 0 when it is ready; the request block
 * then goes out on pipe 3 and the reply block is read on pipe 2. */
#ifndef BRANTZ_H
#define BRANTZ_H

#ifdef __cplusplus
extern "C" {
#endif

#define BRANTZ_API __attribute__((visibility("default")))

BRANTZ_API int WriteDataPx(int pipe, unsigned char* buffer, int length, int timeoutMs);
BRANTZ_API int ReadDataPx(int pipe, unsigned char* buffer, int length, int timeoutMs);

#ifdef __cplusplus
}
#endif

#endif
