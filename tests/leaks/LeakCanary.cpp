// sarvelin-leak-canary: loses a block of memory on purpose. The sanitizer suite runs it and passes
// only when the leak checker reports the loss, so the suite cannot quietly run without leak
// checking, and a suppression that hid our own code's leaks would show here too.

#include <cstdio>

namespace {

// Volatile, so that the compiler keeps the allocation and the store that forgets it.
int* volatile lastBlock = nullptr;

}  // namespace

int main()
{
    lastBlock = new int[64]{};
    lastBlock = nullptr;
    std::puts("leak-canary: one block of 256 bytes lost on purpose");
    return 0;
}
