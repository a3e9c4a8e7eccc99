// The yardsticks a benchmark reports its figures against, measured in the
// same run: the copy of one window frame (800x480 pixels of 4 bytes,
// 1,536,000 bytes, with memcpy) and the CPU time of the whole process (every
// thread: the window system's and the renderer's helpers included), which a
// benchmark's own CPU column (its calling thread only) leaves out.
#pragma once

#include <cstddef>

namespace bench {

inline constexpr size_t kFrameBytes = 800 * 480 * 4;

// Median time of one memcpy of kFrameBytes, in seconds, over `copies`
// copies between buffers already touched.
double frameCopySeconds(int copies = 101);
// CPU time the whole process has used so far, in seconds.
double processCpuSeconds();

}  // namespace bench
