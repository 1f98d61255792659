#include "support/LargestAllocation.h"

#include <cstdlib>
#include <new>

namespace vorn::test {
namespace {

// Tests run on one thread; the watch is a plain flag and maximum.
bool watching = false;
size_t largest = 0;

void* Allocate(size_t size) {
    if (watching && size > largest)
        largest = size;
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

LargestAllocation::LargestAllocation() {
    largest = 0;
    watching = true;
}

LargestAllocation::~LargestAllocation() {
    watching = false;
}

size_t LargestAllocation::Bytes() const {
    return largest;
}

} // namespace vorn::test

// Every form that pairs with malloc and free, so that a sanitizer sees matching calls.
void* operator new(size_t size) {
    if (void* block = vorn::test::Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return vorn::test::Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return vorn::test::Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
