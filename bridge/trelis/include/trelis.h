// Public C interface of the trelis bridge library.
#ifndef TRELIS_H
#define TRELIS_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(TRELIS_BUILDING)
#    define TRELIS_API __declspec(dllexport)
#  else
#    define TRELIS_API __declspec(dllimport)
#  endif
#else
#  define TRELIS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Hash of the call interface; the app refuses a library whose hash differs.
TRELIS_API uint32_t bridge_content_hash(void);

#ifdef __cplusplus
}
#endif

#endif
