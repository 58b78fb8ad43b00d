#pragma once
// The allocator's padding of the heaps it makes, set by main.cpp for the whole run.
#include <malloc.h>

// The threads that read the first list get heaps of their own. Grown a page at a time, as
// they are by default, each growth takes the address space's lock and stalls the page faults
// of every other thread, the one making the window among them: a new heap starts with room to
// spare instead (address space only, until it is used), and the main heap grows in the same
// steps. glibc then keeps that much at the top of a heap it trims, and no longer adjusts its
// mmap threshold to the program; bench_memory (bench/viewer) weighs the faster start against
// the resident memory of a day's use.
inline constexpr int kHeapTopPad = 16 << 20;

inline void PadNewHeaps() { mallopt(M_TOP_PAD, kHeapTopPad); }
