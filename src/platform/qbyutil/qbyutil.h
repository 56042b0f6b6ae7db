#pragma once
/* The authoring utility library: form-file editing, topic RTF writing and
 * import, registered-program lookup.
 *
 * Strings go in as 8-bit Windows-1252 text ending in a zero byte; integers and
 * handles are 32-bit. Text handed back is the address of characters that the
 * library owns plus a length in bytes; the caller copies that many bytes at
 * once. A null address reads as an empty string. An address stays valid until
 * the next call on the same handle (or, for calls without one, the next call
 * of the same routine).
 */
#include <stdint.h>

#if defined(_WIN32)
#define QBY_API __declspec(dllexport)
#else
#define QBY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the library; called once, first thing at start-up. Gives 1. */
QBY_API int32_t QuenbyDLL(void);

#ifdef __cplusplus
}
#endif
