// The wrappers are header-only; this unit keeps the library non-empty.
#include "sysutil/win_handles.h"
