#pragma once

// Copies of a function template for several processors, the fastest picked at start-up.
// GCC makes them; clang makes them for plain functions only, so a clang build (the fuzzing
// build) compiles such a template once, for the baseline processor.
#if defined(__clang__)
#define QLB_TEMPLATE_CLONES(...)
#else
#define QLB_TEMPLATE_CLONES(...) gnu::target_clones(__VA_ARGS__)
#endif
