// Sanitizer builds only: dlclose does nothing, so every library loaded at run time stays mapped
// until the process ends. SDL loads the OpenGL driver (Mesa's EGL, llvmpipe, LLVM) when it makes a
// window and unloads it again; the memory the driver keeps for the whole process would then be
// reported as lost, with stacks in a library no longer mapped, which no suppression can name.
// Kept mapped, that memory stays reachable from the driver's own globals, as in any process that
// never unloads it; what our code loses is still reported. Linked whole into every program that
// uses SDL, ahead of the C library, so the libraries' own calls to dlclose come here.

extern "C" int dlclose(void*)
{
    return 0;
}
