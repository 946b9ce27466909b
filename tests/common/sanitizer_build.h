// PEXO_ADDRESS_SANITIZER: 1 in a build with AddressSanitizer, from either
// compiler (g++ says so with __SANITIZE_ADDRESS__, clang through
// __has_feature), else 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PEXO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEXO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PEXO_ADDRESS_SANITIZER
#define PEXO_ADDRESS_SANITIZER 0
#endif
