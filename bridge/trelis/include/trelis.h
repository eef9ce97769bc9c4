/* Public C interface of the trelis bridge library. Everything else in the
 * library is hidden. Every call comes from the application's UI thread;
 * replies arrive later, from the library's threads, through the registered
 * posting function. */
#ifndef TRELIS_H
#define TRELIS_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(TRELIS_BUILDING)
#define TRELIS_API __declspec(dllexport)
#else
#define TRELIS_API __declspec(dllimport)
#endif
#else
#define TRELIS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Posts one reply (action byte and payload) to `port`. The bytes belong to
 * the library and are valid only during the call: copy them. Returns false
 * when the port is closed; the reply is then dropped. */
typedef bool (*TrelisPostMessageFn)(int64_t port, const uint8_t* data, int32_t length);

/* Registers the posting function; call before the first bridge_dispatch.
 * `native_interface` is kept for the engine and not read by the library. */
TRELIS_API void trelis_register_post_message(TrelisPostMessageFn post, void* native_interface);

/* Argument buffers: zero-filled; a zero length gives a valid placeholder. */
TRELIS_API uint8_t* trelis_buffer_alloc(int32_t length);
TRELIS_API uint8_t* trelis_buffer_resize(uint8_t* buffer, int32_t old_length, int32_t new_length);
/* Nothing is freed for length zero. */
TRELIS_API void trelis_buffer_free(uint8_t* buffer, int32_t length);

/* Starts operation `function_id` with the arguments in the first
 * `data_length` bytes of `buffer` (which the library now owns) and returns
 * at once; exactly one reply is posted to `port` later. */
TRELIS_API void bridge_dispatch(int32_t function_id, int64_t port, uint8_t* buffer, int32_t buffer_length,
                                int32_t data_length);
/* No operation replies synchronously: any call ends the process. */
TRELIS_API void bridge_dispatch_sync(int32_t function_id, uint8_t* buffer, int32_t buffer_length,
                                     int32_t data_length);

/* Identifies this set of function ids, arguments and record layouts. */
TRELIS_API int32_t bridge_content_hash(void);

TRELIS_API void client_handle_retain(uintptr_t handle);
TRELIS_API void client_handle_release(uintptr_t handle);

#ifdef __cplusplus
}
#endif

#endif
