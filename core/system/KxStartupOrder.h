#pragma once
// Static objects of the core that other static objects may use while they are
// constructed or destroyed. Marked with these priorities they are constructed
// before every ordinary static object of the program, in this order, and
// destroyed after all of them, in the reverse order.
#define KX_STARTUP_LOCKS __attribute__((init_priority(101)))
#define KX_STARTUP_ALLOCATOR __attribute__((init_priority(102)))
// The class tree: every class's record has its place before any class registers.
#define KX_STARTUP_CLASS_TREE __attribute__((init_priority(103)))
