#pragma once
// The largest single block that operator new handed out while a scope was open, to show that a
// hostile count in a file sets aside no more than the file can back. The test binary replaces
// the global operator new and delete (LargestAllocation.cpp) with plain malloc and free that
// record the size.
#include <cstddef>

namespace vorn::test {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // The largest request since the scope opened.
    size_t Bytes() const;
};

} // namespace vorn::test
