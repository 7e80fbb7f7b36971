#pragma once

// Included once by each helper program (through HelperStart, or by the
// catalogue reader's main, which runs without Qt). The viewer runs its
// helpers with an empty environment, so in a sanitized build their options
// are built in: libmdb, the PDF engine and Qt keep allocations to the end of
// a program that ends right after, and a leak report at exit would read as a
// failed helper.
#ifdef SKYRELL_SANITIZED
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
#endif
