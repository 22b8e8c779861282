#pragma once
// OpenGL on the desktop: a 3.3 core context, and the extensions the device uses where the driver
// has them, through libepoxy.

#include <epoxy/gl.h>
