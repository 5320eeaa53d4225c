#include <windows.h>

#include "voximark/page.hpp"
